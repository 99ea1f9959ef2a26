#pragma once
// Relays that turn scene-authored triggers and animation events into calls configured in content.
#include <string>

#include "engine/content/PersistentEvent.h"
#include "engine/object/Behaviour.h"

namespace eng {
class Collider;
class Collider2D;
}  // namespace eng

/// Calls `m_event` with a name; bound to animation events or other content.
class EventPropagator : public eng::Behaviour {
public:
    using StringEvent = eng::PersistentEvent<std::string>;
    void PropagateEvent(std::string eventName) { m_event.Invoke(eventName); }
    void Reflect(eng::FieldVisitor& v) override { v.Field("m_event", m_event); }
    StringEvent m_event;
};

namespace ZDGameplay {

using ColliderEvent = eng::PersistentEvent<eng::Collider*>;
using Collider2DEvent = eng::PersistentEvent<eng::Collider2D*>;

/// Calls `m_events` with every collider that enters this object's trigger volume.
class ExecuteOnTrigger : public eng::Behaviour {
public:
    void OnTriggerEnter(eng::Collider* other) override { m_events.Invoke(other); }
    void Reflect(eng::FieldVisitor& v) override { v.Field("m_events", m_events); }
    ColliderEvent m_events;
};

/// The same for 2D trigger volumes.
class ExecuteOnTrigger2D : public eng::Behaviour {
public:
    void OnTriggerEnter2D(eng::Collider2D* other) override { m_events.Invoke(other); }
    void Reflect(eng::FieldVisitor& v) override { v.Field("m_events", m_events); }
    Collider2DEvent m_events;
};

}  // namespace ZDGameplay
