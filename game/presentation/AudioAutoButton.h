#pragma once
// On the root canvas: every control that the pointer presses plays the sound list's AutoButton
// clip, unless it is tagged "DontTriggerAutoButtonSound" or sound effects are off.
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"

namespace ZDCore::UI {

class AudioAutoButton : public eng::Behaviour {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";
    /// After all updates: the UI has taken this frame's press and selected what it hit.
    void LateUpdate() override;
};

/// Turns its object about an axis, Speed turns per second, from a random angle (loading spinners).
class Spinner : public eng::Behaviour {
public:
    void OnEnable() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;

    float Speed = 1.0f;
    /// The vertical axis by default; a spinner drawn flat on a canvas turns about the view axis (0, 0, 1).
    eng::Vector3 m_axis{0, 1, 0};

private:
    void Apply();
    float m_angle = 0.0f;
};

}  // namespace ZDCore::UI
