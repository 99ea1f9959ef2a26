/*
 * Turns a shared mesh into collision geometry. The setters store the new mesh or mode and call
 * ShapeChanged; MakeShape then hands out points scaled to world size together with the submeshes'
 * indices.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/TypeRegistry.h"

namespace eng {

ZD_REGISTER_TYPE(MeshCollider);

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    m_sharedMesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (m_convex == convex) return;
    m_convex = convex;
    ShapeChanged();
}

void MeshCollider::MakeShape(Vector3 s, ShapeDef& shape, Vector3& center,
                             std::vector<Vector3>& scratch) const {
    center = {};
    scratch.clear();
    m_indices.clear();
    if (m_sharedMesh) {
        scratch.reserve(m_sharedMesh->positions.size());
        for (const Vector3& p : m_sharedMesh->positions) scratch.push_back(Vector3::Scale(p, s));
        for (const auto& sub : m_sharedMesh->submeshes)
            m_indices.insert(m_indices.end(), sub.begin(), sub.end());
    }
    shape.type = m_convex ? ShapeType::ConvexHull : ShapeType::TriangleMesh;
    shape.points = &scratch;
    // Both lists are lent, not copied: the points live in the caller's scratch and the indices in
    // this collider, until its next MakeShape refills them. Without a mesh both are empty.
    shape.indices = &m_indices;
}

void MeshCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("m_convex", m_convex);
}

}  // namespace eng
