#pragma once
// Retired: a piece of generated track with an end point, kept so older scenes load.
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"

namespace ZDGameplayDeprecated {

class Chunk : public eng::Component {
public:
    /// The local end point and direction turned by the chunk's world rotation.
    eng::Vector3 EndPoint() const;
    eng::Vector3 EndPointForward() const;
    void SetEndPoint(eng::Vector3 endPoint) { m_endPoint = endPoint; }
    /// Destroys the chunk's object (at the end of the frame).
    void HandleCleanChunks();

    eng::Vector3 m_endPoint;
    eng::Vector3 m_endPointForward = eng::Vector3::forward();
    eng::Vector3 m_helperLinesOffset;
    bool m_drawGizmos = true;

    void Reflect(eng::FieldVisitor& v) override;
};

}  // namespace ZDGameplayDeprecated
