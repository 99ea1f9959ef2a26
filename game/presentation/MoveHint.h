#pragma once
// The first town's "drag to move" hint: a finger that drags up from the screen's middle, over a
// caption, until the player's first touch. It shows in the first town only, and once a finger has
// steered the creature it never comes back in this run.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class RectTransform;
}

namespace ZDCore::UI {

class MoveHint : public eng::Behaviour {
public:
    static constexpr const char* TEXT = "drag to move";

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Whether a player has touched since start (the hint is done for the run).
    static bool Done() { return s_done; }
    static void ResetForTests() { s_done = false; }

    eng::Ref<eng::RectTransform> m_finger;  ///< moved up and back along the drag
    float m_dragDistance = 220.0f;          ///< canvas units
    float m_period = 1.6f;                  ///< seconds per drag

private:
    void Finish();
    static inline bool s_done = false;
    bool m_subscribed = false;
    float m_time = 0.0f;
    float m_fingerStartY = 0.0f;
};

}  // namespace ZDCore::UI
