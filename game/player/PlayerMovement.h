#pragma once
// The creature as the player steers it: stick input, the skip and shop zones, and the three
// virtual cameras (walking, skip, shop) with the smoothed walking-camera follow.
#include <cstdint>
#include <map>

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
    bool CanBeControlled() const { return !m_stateMachine.IsState(States::SHOPPING); }
    /// How many of the creature's colliders are inside each zone, by the zone object's id: the
    /// body and the mouth both report, and only the first enter and the last exit count.
    std::map<int, int> m_zoneOverlaps;
    void UpdateCamera();
};
