#pragma once
#include <cstdint>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/screens/Screen.h"

namespace eng {
class Text;
}

/// Shown when the last stage of a level is complete; its button plays on. It offers a rewarded
/// video that doubles the cash the player holds.
class LevelCompleteScreen : public ZDUserInterface::Screen {
public:
    /// Restarts the flow on the next stage, behind a fade.
    void ResetGame();
    /// Shows the offer when there is cash to double.
    void Start() override;
    /// Plays the rewarded video; when it has been watched, the cash is doubled.
    void OnRewardOfferPressed();
    /// The cash the offer adds: what the player holds now.
    int64_t OfferedCash() const { return m_offeredCash; }
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_rewardOffer;  ///< the offer's button
    eng::Ref<eng::Text> m_rewardText;

private:
    int64_t m_offeredCash = 0;
    bool m_rewarded = false;
};
