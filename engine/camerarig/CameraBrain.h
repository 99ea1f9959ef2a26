#pragma once
// Sits on the real camera: each frame it shows the active virtual camera with the highest priority,
// blends briefly when that changes, and adds the shake of live impulses.
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace eng {

class VirtualCamera;

enum class CameraBlendStyle : uint8_t { Cut, EaseInOut, Linear };

class CameraBrain : public Component {
public:
    CameraBrain();
    ~CameraBrain() override;

    CameraBlendStyle BlendStyle() const { return m_blendStyle; }
    void SetBlendStyle(CameraBlendStyle s) { m_blendStyle = s; }
    /// Seconds a change of virtual camera takes.
    float BlendTime() const { return m_blendTime; }
    void SetBlendTime(float t) { m_blendTime = t < 0.0f ? 0.0f : t; }
    /// Scales the shake of impulses (0 ignores them).
    float ImpulseGain() const { return m_impulseGain; }
    void SetImpulseGain(float g) { m_impulseGain = g; }

    /// The virtual camera shown (or being blended to), null when none is active.
    VirtualCamera* LiveCamera() const;
    bool IsBlending() const { return m_blending; }

    /// Moves the camera for this frame (camera rig use, after every virtual camera updated).
    void UpdateBrain(float deltaTime);

    static const std::vector<CameraBrain*>& ActiveBrains();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CameraBlendStyle m_blendStyle = CameraBlendStyle::EaseInOut;
    float m_blendTime = 0.4f;
    float m_impulseGain = 1.0f;

    Ref<VirtualCamera> m_live;
    Ref<VirtualCamera> m_outgoing;  ///< still moving while we blend away from it; null: from the snapshot
    Vector3 m_fromPosition;
    Quaternion m_fromRotation;
    float m_fromFov = 60.0f, m_fromNear = 0.3f, m_fromFar = 1000.0f;
    float m_elapsed = 0.0f;
    bool m_blending = false;
    bool m_hasOutput = false;
    Vector3 m_outputPosition;  ///< last pose shown, without shake
    Quaternion m_outputRotation;
    bool m_registered = false;
};

}  // namespace eng

ZD_ENUM(eng::CameraBlendStyle, Cut, EaseInOut, Linear)
