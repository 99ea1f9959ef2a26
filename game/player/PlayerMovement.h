#pragma once
// The creature as the player steers it: stick input, the skip and shop zones, and the three
// virtual cameras (walking, skip, shop) with the smoothed walking-camera follow.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Ref.h"
#include "game/player/Controllables.h"
#include "game/player/PlayerMovementBase.h"

namespace eng {
class Collider;
class VirtualCamera;
}  // namespace eng

namespace ZDGameplay {
class VirtualJoystick;
}

class PlayerMovement : public PlayerMovementBase, public ZDGameplay::IJoyControllable {
public:
    static constexpr int CAMERA_PRIORITY_ON = 1;
    static constexpr int CAMERA_PRIORITY_OFF = 0;

    void ControlChanged(eng::Vector2 offset) override;
    void ControlStop() override;
    void ControlStart() override;

    void EnableCamera(eng::VirtualCamera* cam);
    eng::Vector3 Input() const { return m_input; }
    bool InputDown() const { return m_inputDown; }
    eng::Vector3 CameraTarget() const { return m_cameraTargetPosition; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<ZDGameplay::VirtualJoystick> m_virtualJoystick;
    eng::Vector3 m_input;
    eng::Ref<eng::VirtualCamera> m_camera;
    eng::Ref<eng::VirtualCamera> m_skipCamera;
    eng::Ref<eng::VirtualCamera> m_shopCamera;
    eng::Vector3 m_camFollowOffset{0.0f, 14.0f, -9.0f};
    float m_cameraFowardOffset = 1.0f;
    float m_cameraCatchSpeed = 0.2f;
    eng::Vector3 m_cameraTargetPosition;
    eng::Vector3 m_cameraSpeed;
    bool m_inputDown = false;

protected:
    void VomitOnEnter() override;
    void VomitOnExit() override;
    void ShopOnEnter() override;
    void ShopOnExit() override;
    void Movement() override;

private:
    /// Not while shopping, nor once the shop's zone has been entered this frame.
    bool CanBeControlled() const { return !m_stateMachine.IsStateOrNext(States::SHOPPING); }
    bool BodyOverlapsZone(const eng::Collider* zone) const;
    /// The zones the creature has touched (any of its colliders), and of those the ones (by object
    /// id) its body is in. A visit begins when the body's shape enters a zone and ends when it
    /// leaves; the physics' reports only make a zone known and prompt a look at once.
    std::vector<eng::Ref<eng::Collider>> m_zones;
    std::set<int> m_inZones;
    void UpdateZone(eng::Collider* zone);
    void UpdateCamera();
};
