#include "game/core/screens/LevelCompleteScreen.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Zandro.h"
#include "game/core/flow/GameManager.h"
#include "game/economy/SimpleBank.h"
#include "game/presentation/InGameRVOfferedAnalyticsButton.h"
#include "game/presentation/PopUpFullScreenFade.h"


void LevelCompleteScreen::ResetGame() {
    // The next stage comes in behind a full-screen fade. A second press while it fades does nothing.
    if (ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning()) return;
    ZDCore::UI::PopUpFullScreenFade::FadeAroundStageLoad([] { GameManager::Instance()->Restart(); });
}

void LevelCompleteScreen::Start() {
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
    eng::Ref<LevelCompleteScreen> self(this);
    Zandro::ShowRewardAd(
        "level_complete_double_coins",
        [self] {
            LevelCompleteScreen* screen = self.Get();
            if (!screen || screen->m_rewarded) return;
            screen->m_rewarded = true;
            ZDGameplay::SimpleBank::Instance()->AddMoney(screen->m_offeredCoins, "level_complete_offer",
                                                         "rewarded_video");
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
}

ZD_REGISTER_TYPE(LevelCompleteScreen)
    .Base<ZDUserInterface::Screen>()
    .Method("ResetGame", &LevelCompleteScreen::ResetGame)
    .Method("OnRewardOfferPressed", &LevelCompleteScreen::OnRewardOfferPressed);
