#pragma once
// Brings a screen or panel in softly each time it is shown: its canvas group fades from clear to
// opaque, and an optional card grows into place with a small overshoot. Input keeps working during
// the fade; only the look changes.
#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"

namespace eng {
class CanvasGroup;
class RectTransform;
}  // namespace eng

namespace ZDCore::UI {

class ScreenFadeIn : public eng::Behaviour {
public:
    /// The canvas group's alpha and the card's scale `t` seconds into the fade.
    static float AlphaAt(float t, float duration);
    static float CardScaleAt(float t, float duration, float fromScale);

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(eng::FieldVisitor& v) override;

    int m_fadeTimeMs = 220;
    eng::Ref<eng::RectTransform> m_card;  ///< grows from m_cardFromScale to 1 (none: no growth)
    float m_cardFromScale = 0.9f;

private:
    eng::FrameTask Run();
    void Apply(float t);
    eng::Ref<eng::CanvasGroup> m_group;
};

}  // namespace ZDCore::UI
