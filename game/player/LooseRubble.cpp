/*
 * Turns the mouth's touch into one collection event and a short flight animated by hand. Collected
 * takes the piece out of physics and sends the event before Fly starts, so the pickup does not
 * wait for the animation. Fly then runs across frames and destroys the object when it ends.
 */
#include "game/player/LooseRubble.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/base/Coroutine.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"

void LooseRubble::Collected(eng::Transform* mouth) {
    // One piece can report several contacts; a second pass would send the event again and start
    // another flight.
    if (m_collected) return;
    m_collected = true;
    // Out of the physics world: the flight is driven by hand.
    if (auto* body = GetGameObject()->GetComponent<eng::Rigidbody>()) body->SetIsKinematic(true);
    std::vector<eng::Collider*> colliders;
    GetGameObject()->GetComponentsInChildren<eng::Collider>(colliders);
    for (eng::Collider* c : colliders) c->SetEnabled(false);
    GameplayEvents::SendBlockCollectedEvent();
    StartTask(Fly(eng::Ref<eng::Transform>(mouth)));
}

// The mouth is held as a Ref because it may be destroyed during the flight; the loop then stops
// early and the piece is still removed.
eng::FrameTask LooseRubble::Fly(eng::Ref<eng::Transform> mouth) {
    eng::Transform* self = GetTransform();
    const eng::Vector3 start = self->Position();
    const eng::Vector3 hover = start + eng::Vector3(0.0f, m_hoverHeight, 0.0f);
    const eng::Vector3 scale = self->LocalScale();
    for (float t = 0.0f; t < m_hoverTime; t += eng::Time::DeltaTime()) {
        self->SetPosition(eng::Vector3::Lerp(start, hover, t / m_hoverTime));
        co_await eng::NextFrame{};
    }
    for (float t = 0.0f; t < m_flightTime; t += eng::Time::DeltaTime()) {
        const eng::Transform* m = mouth.Get();
        if (!m) break;
        // Squaring k makes the pull start slowly and speed up: at k = 0.5 the piece has covered a
        // quarter of the way and is at 0.65 of its scale.
        const float k = t / m_flightTime;
        self->SetPosition(eng::Vector3::Lerp(hover, m->Position(), k * k));
        self->SetLocalScale(scale * (1.0f - 0.7f * k));
        co_await eng::NextFrame{};
    }
    eng::Object::Destroy(GetGameObject());
}

void LooseRubble::Reflect(eng::FieldVisitor& v) {
    v.Field("m_hoverHeight", m_hoverHeight);
    v.Field("m_hoverTime", m_hoverTime);
    v.Field("m_flightTime", m_flightTime);
}

ZD_REGISTER_TYPE(LooseRubble);
