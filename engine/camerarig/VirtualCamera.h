#pragma once
// A virtual camera: a pose the camera rig can show. It can follow a target at an offset with damping
// and turn to look at a target; without a follow target its own transform is the pose (game code may
// move it). The brain on the real camera shows the active virtual camera with the highest priority.
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace eng {

class Transform;

enum class FollowBinding : uint8_t {
    WorldSpace,    ///< the offset is in world axes
    LockToTarget,  ///< the offset turns with the target
};

/// Lens values a virtual camera may impose on the real camera while it is shown.
struct LensSettings {
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    void Reflect(FieldVisitor& v);
};

class VirtualCamera : public Component {
public:
    VirtualCamera();
    ~VirtualCamera() override;

    /// Higher shows first; among equals the one enabled most recently wins.
    int Priority() const { return m_priority; }
    void SetPriority(int p);
    /// Null when none (or destroyed).
    Transform* Follow() const;
    void SetFollow(Transform* target);
    Transform* LookAt() const;
    void SetLookAt(Transform* target);
    Vector3 FollowOffset() const { return m_followOffset; }
    void SetFollowOffset(Vector3 o) { m_followOffset = o; }
    FollowBinding Binding() const { return m_binding; }
    void SetBinding(FollowBinding b) { m_binding = b; }
    /// Seconds to catch up with the follow target, per world axis (0: rigid).
    Vector3 Damping() const { return m_damping; }
    void SetDamping(Vector3 d) { m_damping = d; }
    /// Seconds to turn towards the look-at target (0: at once).
    float LookAtDamping() const { return m_lookAtDamping; }
    void SetLookAtDamping(float d) { m_lookAtDamping = d; }
    /// When set, the real camera takes this lens while the virtual camera is shown.
    bool OverridesLens() const { return m_overrideLens; }
    void SetOverridesLens(bool o) { m_overrideLens = o; }
    const LensSettings& Lens() const { return m_lens; }
    void SetLens(const LensSettings& l) { m_lens = l; }

    /// The pose this camera shows, as of the last rig update.
    Vector3 StatePosition() const { return m_statePosition; }
    Quaternion StateRotation() const { return m_stateRotation; }
    /// The next update jumps straight to the targets (after a teleport).
    void ResetDamping() { m_stateValid = false; }
    /// Advances following and aiming by `deltaTime` (camera rig use).
    void UpdateState(float deltaTime);
    /// Order in which cameras were last enabled or re-prioritised (ties go to the newest).
    uint64_t ActivationStamp() const { return m_stamp; }

    /// Enabled virtual cameras on active objects. Transient.
    static const std::vector<VirtualCamera*>& ActiveCameras();
    /// The active camera a brain should show, or null.
    static VirtualCamera* HighestPriority();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_priority = 10;
    Ref<Transform> m_follow;
    Ref<Transform> m_lookAt;
    Vector3 m_followOffset{0, 0, -10};
    FollowBinding m_binding = FollowBinding::WorldSpace;
    Vector3 m_damping{1, 1, 1};
    float m_lookAtDamping = 0.5f;
    bool m_overrideLens = false;
    LensSettings m_lens;

    Vector3 m_statePosition;
    Quaternion m_stateRotation;
    bool m_stateValid = false;
    bool m_registered = false;
    uint64_t m_stamp = 0;
};

}  // namespace eng

ZD_ENUM(eng::FollowBinding, WorldSpace, LockToTarget)
