/*
 * Builds one analytics event over the life of an offer button and sends it when the object is
 * destroyed; a second button type only answers a no-ads press. Start opens the event by giving
 * m_evKey a value of 0 or more, and OnDestroy sends nothing while the key is negative.
 */
#include "game/presentation/InGameRVOfferedAnalyticsButton.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/savedata/JsonValue.h"

namespace ZDCore::UI {

void InGameRVOfferedAnalyticsButton::Awake() {
    if (eng::Button* button = GetComponent<eng::Button>())
        m_subscriptions.AddClick(button, eng::Bind(this, &InGameRVOfferedAnalyticsButton::OnClicked));
}

void InGameRVOfferedAnalyticsButton::Start() {
    if (!Umbrella::Analytics()) return;
    m_evKey = s_nextKey++;
    // Level and stage are stored now, because the current ones may have changed by the time
    // OnDestroy reports them.
    m_level = LevelManager::CurrentLevel();
    m_stage = LevelManager::CurrentStage();
}

void InGameRVOfferedAnalyticsButton::OnDestroy() {
    m_subscriptions.Clear();
    if (m_evKey < 0) return;
    // Cleared before sending, so another call could not report the same offer twice.
    m_evKey = -1;
    AnalyticsService* analytics = Umbrella::Analytics();
    if (!analytics) return;
    using SaveData::JsonValue;
    JsonValue params = JsonValue::MakeDictionary();
    params.Set("int_0", JsonValue(static_cast<int64_t>(m_level)));
    params.Set("int_1", JsonValue(static_cast<int64_t>(m_stage)));
    params.Set("text_0", JsonValue(m_offerReward));
    params.Set("bool_0", JsonValue(m_accepted));
    analytics->AddEvent(EVENT_NAME, params);
}

void InGameRVOfferedAnalyticsButton::Reflect(eng::FieldVisitor& v) {
    v.Field("m_offerReward", m_offerReward);
}

void NoAdsButton::OnNoAdsPurchasePress() {
    CoreService* core = Umbrella::Core();
    // A missing core service counts as being offline; with access, the press does nothing here.
    if (!core || !core->HasInternetAccess()) Zandro::ShowPopUpInfo(nullptr, "");
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::InGameRVOfferedAnalyticsButton)
    .Method("SetOfferReward", &ZDCore::UI::InGameRVOfferedAnalyticsButton::SetOfferReward);
ZD_REGISTER_TYPE(ZDCore::UI::NoAdsButton)
    .Method("OnNoAdsPurchasePress", &ZDCore::UI::NoAdsButton::OnNoAdsPurchasePress);
