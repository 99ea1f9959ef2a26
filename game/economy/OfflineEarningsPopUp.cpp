/*
 * Offers the player's offline income as a pop-up and pays it out. Install hands UpgradeManager two
 * callbacks, one to ask whether the pop-up is up and one to open it and pass the time and rate to
 * Configure, which fixes the amount. The continue button then pays that amount, so Configure must
 * run before a tap. The static s_isShowing is shared by all instances and outlives each of them.
 */
#include "game/economy/OfflineEarningsPopUp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Format.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/Umbrella.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"

namespace ZDGameplay {

void OfflineEarningsPopUp::Install() {
    UpgradeManager::s_offlinePresenter.isShowing = &OfflineEarningsPopUp::IsShowing;
    UpgradeManager::s_offlinePresenter.show = [](float seconds, float perMinute) {
        if (auto* popup = ShowPopup<OfflineEarningsPopUp>(POPUP_PATH)) popup->Configure(seconds, perMinute);
    };
}

void OfflineEarningsPopUp::Awake() { s_isShowing = true; }

void OfflineEarningsPopUp::Configure(float time, float earningsPerMinute) {
    // Rate and time are rounded separately before multiplying: 150 seconds at 2.5 a minute gives 2
    // x 2 = 4, not 6.25.
    const double perMinute = std::nearbyint(static_cast<double>(earningsPerMinute));  // halves to even
    const double minutes = std::floor(static_cast<double>(time) / 60.0);
    const double amount = perMinute * minutes;
    constexpr double MAX = std::numeric_limits<int>::max();
    // Converting a double outside int's range is undefined, so the product is clamped first.
    // Negative products pay 0, and so do NaN and infinity, which clamping alone would not handle.
    m_amount = std::isfinite(amount) ? static_cast<int>(std::clamp(amount, 0.0, MAX)) : 0;
    if (eng::Text* text = m_amountUI.Get()) text->SetText(m_symbol + eng::Format::Pattern(m_amount, m_earnedAmountFormat));
    s_isShowing = true;
}

void OfflineEarningsPopUp::OnContinueButtonPressed() {
    // A second tap during the outro pays nothing more.
    if (m_collected) return;
    m_collected = true;
    if (UpgradeManager::Exist()) UpgradeManager::Instance()->ResetOfflineTime();
    SimpleBank::Instance()->AddMoney(m_amount, CONTEXT, REWARD_TYPE);
    Close();
    // Cleared here without relying on OnDestroy, which clears it again for the other ways of
    // closing.
    s_isShowing = false;
    SendMeridiaEvent(VideoEarningsButtons::ButtonTypePressed::COLLECT, m_amount);
}

void OfflineEarningsPopUp::SendMeridiaEvent(VideoEarningsButtons::ButtonTypePressed buttonType, int amount) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    // Without analytics only the event is dropped; the money has already been added.
    if (!analytics) return;
    using Type = VideoEarningsButtons::ButtonTypePressed;
    const int action = buttonType == Type::DOUBLE || buttonType == Type::TRIPLE ? static_cast<int>(buttonType) : 1;
    auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
    p.Set("system", ANALYTICS_SYSTEM);
    p.Set("action", action);
    p.Set("value", amount);
    analytics->AddEvent(ANALYTICS_SYSTEM, p);
}

void OfflineEarningsPopUp::OnDestroy() {
    // Closed some other way (the back action): the pop-up is no longer showing, so the next return
    // can offer the earnings again (the time away was not restarted).
    s_isShowing = false;
    PopUpBase::OnDestroy();
}

void OfflineEarningsPopUp::Reflect(eng::FieldVisitor& v) {
    v.Field("m_amountUI", m_amountUI);
    v.Field("m_earnedAmountFormat", m_earnedAmountFormat);
    v.Field("m_symbol", m_symbol);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::OfflineEarningsPopUp)
    .Base<ZDCore::UI::PopUpBase>()
    .Method("OnContinueButtonPressed", &ZDGameplay::OfflineEarningsPopUp::OnContinueButtonPressed);
