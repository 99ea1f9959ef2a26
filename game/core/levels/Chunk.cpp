/*
 * Turns a chunk's stored end point and direction by its rotation, and registers the type with its
 * four reflected fields.
 */
#include "game/core/levels/Chunk.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

namespace ZDGameplayDeprecated {

// Position and scale are not applied, so this is an offset: turned 180 degrees about y, (0,0,10)
// becomes (0,0,-10).
eng::Vector3 Chunk::EndPoint() const {
    return GetTransform()->Rotation() * m_endPoint;
}
eng::Vector3 Chunk::EndPointForward() const {
    return GetTransform()->Rotation() * m_endPointForward;
}
void Chunk::HandleCleanChunks() {
    eng::Object::Destroy(GetGameObject());
}

void Chunk::Reflect(eng::FieldVisitor& v) {
    v.Field("m_endPoint", m_endPoint);
    v.Field("m_endPointForward", m_endPointForward);
    v.Field("m_helperLinesOffset", m_helperLinesOffset);
    v.Field("m_drawGizmos", m_drawGizmos);
}

}  // namespace ZDGameplayDeprecated

ZD_REGISTER_TYPE(ZDGameplayDeprecated::Chunk);
