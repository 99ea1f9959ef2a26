/*
 * Chains scene roots end to end: on Awake a root takes its rotation and position from the
 * SceneHandler, then registers itself there. Without a handler it stays as placed.
 */
#include "game/core/levels/SceneRoot.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/levels/SceneHandler.h"

namespace ZDGameplay {

eng::Vector3 SceneRoot::StartPoint() const {
    return GetTransform()->Rotation() * m_startPosition;
}
eng::Vector3 SceneRoot::EndPoint() const {
    return GetTransform()->Rotation() * m_endPosition;
}
eng::Vector3 SceneRoot::EndPointForward() const {
    return GetTransform()->Rotation() * m_endPointForward;
}

void SceneRoot::Awake() {
    if (!SceneHandler::Exist()) return;
    SceneHandler* handler = SceneHandler::Instance();
    eng::Transform* t = GetTransform();
    if (handler->IsUsingOrientation()) {
        eng::Vector3 forward = handler->OrientationForNextRoot();
        // A zero direction gives LookRotation nothing to face, so the root keeps its rotation.
        if (forward.SqrMagnitude() > 0.0f)
            t->SetRotation(eng::Quaternion::LookRotation(forward, eng::Vector3::up()));
    }
    // Must follow the rotation, since StartPoint turns with it. Position (0,0,10) and turned start
    // point (0,0,-2) put the root at (0,0,12).
    t->SetPosition(handler->PositionForNextRoot() - StartPoint());
    handler->RegisterRoot(this);
}

void SceneRoot::Reflect(eng::FieldVisitor& v) {
    v.Field("m_endPosition", m_endPosition);
    v.Field("m_startPosition", m_startPosition);
    v.Field("m_endPointForward", m_endPointForward);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::SceneRoot);
