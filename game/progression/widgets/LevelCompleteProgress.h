#pragma once
// The level-complete card's progress block: the town's score with its best and this session's best
// (a "NEW BEST!" tag when beaten), the XP the run earned with the level bar, and the creature's
// skin. A moment after the card shows it opens the reward offer of the town.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace ZDGameplay {

class LevelCompleteProgress : public eng::Behaviour {
public:
    static constexpr float OFFER_DELAY = 1.2f;

    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;
    /// Writes the town's figures and the skin badge.
    void Refresh();

    eng::Ref<eng::Text> m_score;
    eng::Ref<eng::Text> m_bestScore;
    eng::Ref<eng::Text> m_sessionBestScore;
    eng::Ref<eng::GameObject> m_bestTag;
    eng::Ref<eng::Text> m_xpGained;
    eng::Ref<eng::UIImage> m_skinBadge;
    eng::Ref<eng::UIImage> m_skinAccent;
    eng::Ref<eng::Text> m_skinName;
    bool m_offerReward = true;

private:
    void OnSkin(const std::string&) { Refresh(); }
    eng::FrameTask Offer();
    bool m_subscribed = false;
};

}  // namespace ZDGameplay
