/*
 * Fills the level-complete card from the last town result and the equipped skin, then opens the
 * reward offer after a short wait. Refresh is the one place that writes the card, and it runs at
 * Start, whenever a cosmetic is equipped and when the reward flow reports back. It also copies the
 * same figures into the run report, so the two match after each pass.
 */
#include "game/progression/widgets/LevelCompleteProgress.h"

#include "engine/content/TypeRegistry.h"
#include "engine/runtime/RunReport.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/ProgressRewards.h"
#include "game/progression/TownRun.h"

namespace ZDGameplay {

void LevelCompleteProgress::Start() {
    // Subscribed before the offer starts, so a skin equipped during the reward flow redraws the
    // card.
    UnlockManager::CosmeticEquipped += eng::Bind(this, &LevelCompleteProgress::OnSkin);
    m_subscribed = true;
    Refresh();
    if (m_offerReward) StartTask(Offer());
}

void LevelCompleteProgress::OnDestroy() {
    if (m_subscribed) UnlockManager::CosmeticEquipped -= eng::Bind(this, &LevelCompleteProgress::OnSkin);
    m_subscribed = false;
}

void LevelCompleteProgress::Refresh() {
    // Without a TownRun a default Result is used, so the texts and the report are still written.
    const TownRun::Result r = TownRun::Exist() ? TownRun::Instance()->LastResult() : TownRun::Result{};
    if (eng::Text* t = m_score.Get()) t->SetText(std::to_string(r.score));
    if (eng::Text* t = m_bestScore.Get()) t->SetText("BEST " + std::to_string(r.best));
    if (eng::Text* t = m_sessionBestScore.Get()) t->SetText("TODAY " + std::to_string(r.sessionBest));
    if (eng::GameObject* tag = m_bestTag.Get()) tag->SetActive(r.newBest);
    if (eng::Text* t = m_xpGained.Get()) t->SetText("+" + std::to_string(r.xpGained) + " XP");
    // What the card showed, for the run report (the end-to-end test reads it).
    eng::RunReport::SetJson("level_complete_card",
                            "{\"score\":" + std::to_string(r.score) + ",\"best\":" + std::to_string(r.best) +
                                ",\"session_best\":" + std::to_string(r.sessionBest) + ",\"xp_gained\":" +
                                std::to_string(r.xpGained) + ",\"shown\":" + (m_score ? "true" : "false") + "}");
    const CosmeticData* skin = CosmeticManager::Instance()->GetEquippedCosmetic();
    // With no equipped cosmetic the badge, accent and name keep what they had.
    if (skin) {
        if (eng::UIImage* badge = m_skinBadge.Get()) badge->SetColor(skin->displayColor);
        if (eng::UIImage* accent = m_skinAccent.Get()) accent->SetColor(skin->accentColor);
        if (eng::Text* name = m_skinName.Get()) name->SetText(skin->localKey);
    }
}

eng::FrameTask LevelCompleteProgress::Offer() {
    co_await eng::WaitRealSeconds(OFFER_DELAY);
    // The level is read after the wait; without a TownRun the flow is asked for level 0.
    const int level = TownRun::Exist() ? TownRun::Instance()->LastResult().level : 0;
    // The flow may answer after this card is destroyed. The callback therefore holds a Ref and
    // looks it up when called, where a captured this could dangle. The result itself is ignored:
    // any outcome redraws the card.
    eng::Ref<LevelCompleteProgress> self(this);
    ProgressRewardManager::Instance()->TryDoUnlockFlow(level, [self](ProgressRewardManager::Result) {
        if (LevelCompleteProgress* block = self.Get()) block->Refresh();
    });
}

void LevelCompleteProgress::Reflect(eng::FieldVisitor& v) {
    v.Field("m_score", m_score);
    v.Field("m_bestScore", m_bestScore);
    v.Field("m_sessionBestScore", m_sessionBestScore);
    v.Field("m_bestTag", m_bestTag);
    v.Field("m_xpGained", m_xpGained);
    v.Field("m_skinBadge", m_skinBadge);
    v.Field("m_skinAccent", m_skinAccent);
    v.Field("m_skinName", m_skinName);
    v.Field("m_offerReward", m_offerReward);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::LevelCompleteProgress);
