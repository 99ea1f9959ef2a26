#pragma once
// On a button that offers a rewarded video: reports the offer ("in_game_rv_offered": level, stage,
// the reward offered and whether it was taken) once the button goes away.
#include <string>

#include "engine/object/Behaviour.h"
#include "game/util/Subscriptions.h"

namespace ZDCore::UI {

class InGameRVOfferedAnalyticsButton : public eng::Behaviour {
public:
    static constexpr const char* EVENT_NAME = "in_game_rv_offered";

    /// Listens to the button on this object.
    void Awake() override;
    /// Opens the event with the current level and stage.
    void Start() override;
    /// Closes the event with the reward text and whether the offer was accepted.
    void OnDestroy() override;
    void SetOfferReward(const std::string& value) { m_offerReward = value; }
    bool Accepted() const { return m_accepted; }
    int EventKey() const { return m_evKey; }
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_offerReward;

private:
    void OnClicked() { m_accepted = true; }
    bool m_accepted = false;
    ZDGameplay::Subscriptions m_subscriptions;
    int m_evKey = -1;
    int m_level = 0;
    int m_stage = 0;
    static inline int s_nextKey = 0;
};

/// The no-ads purchase button. Purchases are not offered in this build: without internet access it
/// shows the information pop-up.
class NoAdsButton : public eng::Behaviour {
public:
    static constexpr const char* SFX_CONFIRM = "AUDIO_SFX_CONFIRM";
    void OnNoAdsPurchasePress();
    void HandlePurchased() {}
    void ConfigButton() {}
    void HandleProductsFetched() {}
};

}  // namespace ZDCore::UI
