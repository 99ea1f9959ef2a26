#pragma once
#include <cstdint>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/screens/Screen.h"

namespace eng {
class Text;
}

/// Shown when the last stage of a level is complete; its button plays on. The town's leftover cash
/// has gone to the bank as coins; the card offers a rewarded video that doubles those coins.
class LevelCompleteScreen : public ZDUserInterface::Screen {
public:
    /// Restarts the flow on the next stage, behind a fade.
    void ResetGame();
    /// Shows the offer when the level brought coins to double.
    void Start() override;
    /// Plays the rewarded video; when it has been watched, the level's coins are paid again.
    void OnRewardOfferPressed();
    /// The coins the offer adds: what the level moved to the bank.
    int64_t OfferedCoins() const { return m_offeredCoins; }
    /// The card's words for a town of which `rubbleShare` (0..1) of the blocks came down: "The
    /// whole town is rubble." only when at least 95 % of it did.
    static std::string MessageFor(float rubbleShare);
    /// The share of the loaded town's building blocks no longer standing (0 without buildings).
    static float TownRubbleShare();
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_rewardOffer;  ///< the offer's button
    eng::Ref<eng::Text> m_rewardText;
    eng::Ref<eng::Text> m_messageText;  ///< what the town came to

private:
    int64_t m_offeredCoins = 0;
    bool m_rewarded = false;
};
