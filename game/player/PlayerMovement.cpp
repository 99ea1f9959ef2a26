#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <vector>

#include "engine/camerarig/VirtualCamera.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/player/VirtualJoystick.h"
#include "game/util/TagsAndLayers.h"

using States = PlayerMovementBase::States;

void PlayerMovement::Awake() {
    PlayerMovementBase::Awake();
    if (!m_virtualJoystick) m_virtualJoystick = GetGameObject()->GetComponent<ZDGameplay::VirtualJoystick>();
    m_cameraTargetPosition = GetTransform()->Position() + m_camFollowOffset;
}

void PlayerMovement::Start() {
    if (ZDGameplay::VirtualJoystick* j = m_virtualJoystick.Get()) j->RegisterControllable(this, false);
    PlayerMovementBase::Start();
}

void PlayerMovement::ControlStart() {
    if (!CanBeControlled()) return;
    m_input = eng::Vector3::zero();
    m_inputDown = true;
}

void PlayerMovement::ControlChanged(eng::Vector2 offset) {
    if (offset.x == 0.0f && offset.y == 0.0f) return;
    if (m_stateMachine.IsState(States::IDLE)) {
        m_stateMachine.SetState(States::MOVEMENT);
        return;
    }
    if (m_stateMachine.IsState(States::MOVEMENT) || m_stateMachine.IsState(States::HITTING) ||
        m_stateMachine.IsState(States::VOMITING))
        m_input = eng::Vector3(std::clamp(offset.x, -1.0f, 1.0f), 0.0f, std::clamp(offset.y, -1.0f, 1.0f));
}

// A lift always lets go of the stick. It stops the creature unless it is vomiting or shopping; a
// zone entered in this very frame holds its state (SetStateHeld), so a lift cannot undo it.
void PlayerMovement::ControlStop() {
    m_input = eng::Vector3::zero();
    m_inputDown = false;
    if (!CanBeControlled()) return;
    if (!m_stateMachine.IsState(States::VOMITING)) m_stateMachine.SetState(States::IDLE);
    m_cameraTargetPosition = GetTransform()->Position() + m_camFollowOffset;
}

void PlayerMovement::Movement() {
    if (eng::Rigidbody* body = m_rigidbody.Get()) body->SetVelocity(m_input * m_movementSpeed);
}

void PlayerMovement::Update() {
    PlayerMovementBase::Update();
    UpdateCamera();
}

void PlayerMovement::UpdateCamera() {
    if (m_inputDown)
        m_cameraTargetPosition =
            GetTransform()->Position() + m_camFollowOffset + GetModelTransform()->Forward() * m_cameraFowardOffset;
    eng::VirtualCamera* cam = m_camera.Get();
    if (!cam) return;
    eng::Transform* follow = cam->Follow();
    if (!follow) {
        eng::Transform* t = cam->GetTransform();
        t->SetPosition(eng::Vector3::SmoothDamp(t->Position(), m_cameraTargetPosition, m_cameraSpeed,
                                                m_cameraCatchSpeed, eng::Time::DeltaTime()));
    } else if (follow == GetTransform()) {
        cam->SetFollow(nullptr);
    }
}

void PlayerMovement::EnableCamera(eng::VirtualCamera* cam) {
    for (eng::VirtualCamera* c : {m_shopCamera.Get(), m_skipCamera.Get(), m_camera.Get()})
        if (c) c->SetPriority(CAMERA_PRIORITY_OFF);
    if (cam) cam->SetPriority(CAMERA_PRIORITY_ON);
}

void PlayerMovement::VomitOnEnter() {
    PlayerMovementBase::VomitOnEnter();
    EnableCamera(m_skipCamera.Get());
}

// A visit ends with its state: the next entry into a zone is a new visit whatever overlaps were
// counted during this one (an exit the physics never reported would otherwise shut the zone).
void PlayerMovement::VomitOnExit() {
    EnableCamera(m_camera.Get());
    m_inZones.clear();
}

void PlayerMovement::ShopOnEnter() {
    PlayerMovementBase::ShopOnEnter();
    EnableCamera(m_shopCamera.Get());
}

void PlayerMovement::ShopOnExit() {
    EnableCamera(m_camera.Get());
    m_inZones.clear();
}

void PlayerMovement::OnTriggerEnter(eng::Collider* other) {
    if (!other) return;
    eng::GameObject* go = other->GetGameObject();
    const bool zone = go->CompareTag(TagsAndLayers::TAG_SKIP) || go->CompareTag(TagsAndLayers::TAG_FACTORY);
    if (!zone || !m_inZones.insert(go->GetInstanceID()).second) return;
    // The event goes out now, so the state is held: a lift, a stick movement or a block released
    // later in this frame must not replace it before the next Update enters it.
    if (go->CompareTag(TagsAndLayers::TAG_SKIP)) {
        if (m_collectedGarbage > 0) {
            m_stateMachine.SetStateHeld(States::VOMITING);
            GameplayEvents::SendBeginVomitingEvent();
        }
    } else if (go->CompareTag(TagsAndLayers::TAG_FACTORY)) {
        m_stateMachine.SetStateHeld(States::SHOPPING);
        GameplayEvents::SendShopOpenedEvent();
    }
}

// Whether the creature's body (its solid colliders) still overlaps the zone, shape against shape.
// The sensors do not count: they come and go at the zone's edge, and a visit lasts while the body
// is in. Bounding boxes are not enough either: a round body leaving a box past its corner keeps
// meeting the box's bounds well after the physics reported the last exit, and a visit that never
// ends shuts the zone for good.
bool PlayerMovement::BodyOverlapsZone(const eng::Collider* zone) const {
    std::vector<eng::Collider*> mine;
    GetGameObject()->GetComponents<eng::Collider>(mine);
    const eng::Transform* zt = zone->GetTransform();
    const eng::Transform* t = GetTransform();
    eng::Vector3 direction;
    float distance = 0.0f;
    for (const eng::Collider* c : mine) {
        if (c->IsTrigger() || !c->IsActiveAndEnabled()) continue;
        if (eng::Physics::ComputePenetration(c, t->Position(), t->Rotation(), zone, zt->Position(), zt->Rotation(),
                                             direction, distance))
            return true;
    }
    return false;
}

void PlayerMovement::OnTriggerExit(eng::Collider* other) {
    if (!other) return;
    eng::GameObject* go = other->GetGameObject();
    auto it = m_inZones.find(go->GetInstanceID());
    if (it == m_inZones.end()) return;
    if (BodyOverlapsZone(other)) return;  // a sensor left, not the body
    m_inZones.erase(it);
    if (go->CompareTag(TagsAndLayers::TAG_SKIP) && m_stateMachine.IsState(States::VOMITING)) {
        m_stateMachine.SetState(States::MOVEMENT);
        GameplayEvents::SendFinishedVomitingEvent();
    }
}

void PlayerMovement::Reflect(eng::FieldVisitor& v) {
    PlayerMovementBase::Reflect(v);
    v.Field("m_virtualJoystick", m_virtualJoystick);
    v.Field("m_camera", m_camera);
    v.Field("m_skipCamera", m_skipCamera);
    v.Field("m_shopCamera", m_shopCamera);
    v.Field("m_camFollowOffset", m_camFollowOffset);
    v.Field("m_cameraFowardOffset", m_cameraFowardOffset);
    v.Field("m_cameraCatchSpeed", m_cameraCatchSpeed);
}

ZD_REGISTER_TYPE(PlayerMovement).Base<PlayerMovementBase>();
