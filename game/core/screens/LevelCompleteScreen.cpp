/*
 * Fills the level-complete card and handles its two buttons: play on, or watch a video to be paid
 * the level's coins again. Start measures how much of the town came down for the message, then
 * reads the level's coins, which decide whether the offer shows at all. That amount is kept in
 * m_offeredCoins, so the label, the analytics name and the later payment agree. The payment
 * happens in the ad's callback, and m_rewarded limits it to once per screen.
 */
#include "game/core/screens/LevelCompleteScreen.h"

#include "game/util/Registered.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Zandro.h"
#include "game/core/flow/GameManager.h"
#include "game/destruction/Building.h"
#include "game/economy/SimpleBank.h"
#include "game/presentation/InGameRVOfferedAnalyticsButton.h"
#include "game/presentation/PopUpFullScreenFade.h"


void LevelCompleteScreen::ResetGame() {
    // The next stage comes in behind a full-screen fade. A second press while it fades does nothing.
    if (ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning()) return;
    ZDCore::UI::PopUpFullScreenFade::FadeAroundStageLoad([] { GameManager::Instance()->Restart(); });
}

std::string LevelCompleteScreen::MessageFor(float rubbleShare) {
    const int percent = static_cast<int>(std::lround(std::clamp(rubbleShare, 0.0f, 1.0f) * 100.0f));
    // The test uses the exact share, not the rounded percent: 0.949 rounds to 95 but still gets
    // the "95% of the town" text, and 0.004 rounds to 0 and counts as still standing.
    if (rubbleShare >= 0.95f) return "The whole town is rubble.\nA new town awaits.";
    if (percent <= 0) return "The town still stands.\nA new town awaits.";
    return std::to_string(percent) + "% of the town is rubble.\nA new town awaits.";
}

// Blocks are summed over the whole town, so large buildings weigh more. With two buildings of 100
// blocks, one destroyed and one with 50 left, 50 of 200 stand and the share is 0.75.
float LevelCompleteScreen::TownRubbleShare() {
    std::vector<Building*> buildings;
    ZDCore::Utils::Registered<Building>::Live(buildings, true);
    int64_t starting = 0, standing = 0;
    for (Building* b : buildings) {
        const int start = b->StartingBlocks();
        if (start <= 0) continue;
        starting += start;
        // A destroyed building adds nothing to the standing count, whatever blocks it still
        // reports. The cap at the starting count keeps the share from going below zero.
        if (!b->HasBeenDestroyed()) standing += std::min(start, b->GetNumberOfBlocks());
    }
    return starting > 0 ? 1.0f - static_cast<float>(standing) / static_cast<float>(starting) : 0.0f;
}

void LevelCompleteScreen::Start() {
    if (eng::Text* message = m_messageText.Get()) message->SetText(MessageFor(TownRubbleShare()));
    m_offeredCoins = GameManager::Exist() ? GameManager::Instance()->LevelCoins() : 0;
    eng::GameObject* offer = m_rewardOffer.Get();
    if (!offer) return;
    offer->SetActive(m_offeredCoins > 0);
    if (m_offeredCoins <= 0) return;
    if (eng::Text* text = m_rewardText.Get())
        text->SetText("DOUBLE COINS  +" + std::to_string(m_offeredCoins));
    if (auto* analytics = offer->GetComponent<ZDCore::UI::InGameRVOfferedAnalyticsButton>())
        analytics->SetOfferReward("double_coins_" + std::to_string(m_offeredCoins));
}

void LevelCompleteScreen::OnRewardOfferPressed() {
    if (m_rewarded || m_offeredCoins <= 0) return;
    // The video can end after this screen has gone, so the callback holds a Ref and looks the
    // screen up again instead of using a raw this.
    eng::Ref<LevelCompleteScreen> self(this);
    Zandro::ShowRewardAd(
        "level_complete_double_coins",
        [self] {
            LevelCompleteScreen* screen = self.Get();
            if (!screen || screen->m_rewarded) return;
            // Set before the payment, so a second call of the callback, or another press
            // afterwards, pays nothing more.
            screen->m_rewarded = true;
            ZDGameplay::SimpleBank::Instance()->AddMoney(screen->m_offeredCoins, "level_complete_offer",
                                                         "rewarded_video");
            // The save is asked for after AddMoney, so that it covers the new balance.
            Zandro::SaveMilestone();
            if (eng::Text* text = screen->m_rewardText.Get()) text->SetText("COINS DOUBLED!");
            if (eng::GameObject* offer = screen->m_rewardOffer.Get())
                if (auto* button = offer->GetComponent<eng::Button>()) button->SetInteractable(false);
        },
        nullptr);
}

void LevelCompleteScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_rewardOffer", m_rewardOffer);
    v.Field("m_rewardText", m_rewardText);
    v.Field("m_messageText", m_messageText);
}

ZD_REGISTER_TYPE(LevelCompleteScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &LevelCompleteScreen::ResetGame)
    .Method("OnRewardOfferPressed", &LevelCompleteScreen::OnRewardOfferPressed);
