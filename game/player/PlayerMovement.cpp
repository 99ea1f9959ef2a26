#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/camerarig/VirtualCamera.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/player/VirtualJoystick.h"
#include "game/util/TagsAndLayers.h"

using States = PlayerMovementBase::States;

// A joystick assigned in content wins over one found on the same object. The camera target starts
// at the creature, so the first damping step does not head for the world origin.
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

// From IDLE the first non-zero offset just starts MOVEMENT; the stick value is stored from the
// following call on. While SHOPPING the offset is ignored.
void PlayerMovement::ControlChanged(eng::Vector2 offset) {
    if (offset.x == 0.0f && offset.y == 0.0f) return;
    if (m_stateMachine.IsState(States::IDLE)) {
        m_stateMachine.SetState(States::MOVEMENT);
        return;
    }
    // The stick's y becomes world z, and each axis is clamped by itself: (0.5, 1.4) is stored as
    // (0.5, 0, 1).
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

// Replaces the whole velocity, vertical part included, since m_input.y is 0. At speed 6 a stick of
// (0.5, 1) gives (3, 0, 6).
void PlayerMovement::Movement() {
    if (eng::Rigidbody* body = m_rigidbody.Get()) body->SetVelocity(m_input * m_movementSpeed);
}

void PlayerMovement::Update() {
    PlayerMovementBase::Update();
    UpdateCamera();
}

void PlayerMovement::UpdateCamera() {
    // The look-ahead along the model's facing applies while the stick is held; ControlStop sets a
    // target without it, so the camera settles back over the creature.
    if (m_inputDown)
        m_cameraTargetPosition =
            GetTransform()->Position() + m_camFollowOffset + GetModelTransform()->Forward() * m_cameraFowardOffset;
    eng::VirtualCamera* cam = m_camera.Get();
    if (!cam) return;
    eng::Transform* follow = cam->Follow();
    if (!follow) {
        eng::Transform* t = cam->GetTransform();
        // m_cameraSpeed is the damping velocity that SmoothDamp carries from frame to frame, so it
        // must persist between calls and is not a setting.
        t->SetPosition(eng::Vector3::SmoothDamp(t->Position(), m_cameraTargetPosition, m_cameraSpeed,
                                                m_cameraCatchSpeed, eng::Time::DeltaTime()));
    } else if (follow == GetTransform()) {
        // A camera set to follow the creature is released here, and the damping above takes over
        // on the next Update. A camera following something else is left alone.
        cam->SetFollow(nullptr);
    }
}

// All three priorities are lowered before one is raised, so two cameras never compete. With a null
// argument all of them stay off.
void PlayerMovement::EnableCamera(eng::VirtualCamera* cam) {
    for (eng::VirtualCamera* c : {m_shopCamera.Get(), m_skipCamera.Get(), m_camera.Get()})
        if (c) c->SetPriority(CAMERA_PRIORITY_OFF);
    if (cam) cam->SetPriority(CAMERA_PRIORITY_ON);
}

void PlayerMovement::VomitOnEnter() {
    PlayerMovementBase::VomitOnEnter();
    EnableCamera(m_skipCamera.Get());
}

void PlayerMovement::VomitOnExit() { EnableCamera(m_camera.Get()); }

void PlayerMovement::ShopOnEnter() {
    PlayerMovementBase::ShopOnEnter();
    EnableCamera(m_shopCamera.Get());
}

void PlayerMovement::ShopOnExit() { EnableCamera(m_camera.Get()); }

namespace {

bool IsZone(const eng::GameObject* go) {
    return go->CompareTag(TagsAndLayers::TAG_SKIP) || go->CompareTag(TagsAndLayers::TAG_FACTORY);
}

float MaxAbs(eng::Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// A zone is known from the first report of any of the creature's colliders touching it; from then
// on the body's own shape decides, each physics step, when a visit begins and ends.
void PlayerMovement::OnTriggerEnter(eng::Collider* other) {
    if (!other || !IsZone(other->GetGameObject())) return;
    const int id = other->GetGameObject()->GetInstanceID();
    bool known = false;
    for (const eng::Ref<eng::Collider>& z : m_zones) known = known || (z && z->GetGameObject()->GetInstanceID() == id);
    if (!known) m_zones.emplace_back(other);
    UpdateZone(other);
}

void PlayerMovement::OnTriggerExit(eng::Collider* other) {
    if (other && IsZone(other->GetGameObject())) UpdateZone(other);
}

void PlayerMovement::FixedUpdate() {
    PlayerMovementBase::FixedUpdate();
    for (size_t i = 0; i < m_zones.size();) {
        eng::Collider* zone = m_zones[i].Get();
        if (!zone) {
            m_zones.erase(m_zones.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        UpdateZone(zone);
        ++i;
    }
}

void PlayerMovement::UpdateZone(eng::Collider* zone) {
    eng::GameObject* go = zone->GetGameObject();
    const int id = go->GetInstanceID();
    const bool inside = zone->IsActiveAndEnabled() && BodyOverlapsZone(zone);
    const bool visiting = m_inZones.count(id) > 0;
    if (inside == visiting) return;
    if (inside) {
        m_inZones.insert(id);
        // The event goes out now, so the state is held: a lift, a stick movement or a block
        // released later in this frame must not replace it before the next Update enters it.
        if (go->CompareTag(TagsAndLayers::TAG_SKIP)) {
            if (m_collectedGarbage > 0) {
                m_stateMachine.SetStateHeld(States::VOMITING);
                GameplayEvents::SendBeginVomitingEvent();
            }
        } else {
            m_stateMachine.SetStateHeld(States::SHOPPING);
            GameplayEvents::SendShopOpenedEvent();
        }
        return;
    }
    m_inZones.erase(id);
    if (go->CompareTag(TagsAndLayers::TAG_SKIP) && m_stateMachine.IsState(States::VOMITING)) {
        m_stateMachine.SetState(States::MOVEMENT);
        GameplayEvents::SendFinishedVomitingEvent();
    }
}

// Whether the creature's body (its solid colliders) overlaps the zone, shape against shape. The
// sensors do not count: they reach well past the body and would open the shop for a creature
// walking by. Bounding boxes are not enough either: a round body leaving a box past its corner
// keeps meeting the box's bounds well after it is out. A round body in a box zone (the creature
// and every zone of the towns) is measured directly; other shapes ask the physics.
bool PlayerMovement::BodyOverlapsZone(const eng::Collider* zone) const {
    std::vector<eng::Collider*> mine;
    GetGameObject()->GetComponents<eng::Collider>(mine);
    const eng::Transform* zt = zone->GetTransform();
    const eng::Transform* t = GetTransform();
    const auto* box = dynamic_cast<const eng::BoxCollider*>(zone);
    for (const eng::Collider* c : mine) {
        if (c->IsTrigger() || !c->IsActiveAndEnabled()) continue;
        const auto* sphere = dynamic_cast<const eng::SphereCollider*>(c);
        if (sphere && box) {
            const eng::Vector3 ss = t->LossyScale(), bs = zt->LossyScale();
            const eng::Vector3 centre = t->Position() + t->Rotation() * eng::Vector3::Scale(sphere->Center(), ss);
            const float radius = sphere->Radius() * MaxAbs(ss);
            const eng::Vector3 boxCentre = zt->Position() + zt->Rotation() * eng::Vector3::Scale(box->Center(), bs);
            const eng::Vector3 half = eng::Vector3::Scale(box->Size(), bs) * 0.5f;
            const eng::Vector3 local = eng::Quaternion::Inverse(zt->Rotation()) * (centre - boxCentre);
            const eng::Vector3 nearest(std::clamp(local.x, -std::fabs(half.x), std::fabs(half.x)),
                                       std::clamp(local.y, -std::fabs(half.y), std::fabs(half.y)),
                                       std::clamp(local.z, -std::fabs(half.z), std::fabs(half.z)));
            if ((local - nearest).SqrMagnitude() < radius * radius) return true;
            continue;
        }
        eng::Vector3 direction;
        float distance = 0.0f;
        if (eng::Physics::ComputePenetration(c, t->Position(), t->Rotation(), zone, zt->Position(), zt->Rotation(),
                                             direction, distance))
            return true;
    }
    return false;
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
