#pragma once
// The root object of a scenario scene. When created it is placed so that its start point sits on
// the end point of the scene loaded before it (SceneHandler), and it hands its own end point on.
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"

namespace ZDGameplay {

class SceneRoot : public eng::Component {
public:
    /// The local points turned by the root's world rotation (offsets from the root's position).
    eng::Vector3 StartPoint() const;
    eng::Vector3 EndPoint() const;
    eng::Vector3 EndPointForward() const;

    eng::Vector3 m_endPosition;
    eng::Vector3 m_startPosition;
    eng::Vector3 m_endPointForward = eng::Vector3::forward();

    void Awake() override;
    void Reflect(eng::FieldVisitor& v) override;
};

}  // namespace ZDGameplay
