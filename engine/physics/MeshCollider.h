#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/base/MeshData.h"

namespace eng {

/// A collider shaped by a mesh: its convex hull when `Convex` (required on moving bodies), else
/// the triangles themselves (static geometry and kinematic bodies).
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const MeshData>& SharedMesh() const { return m_sharedMesh; }
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
    bool Convex() const { return m_convex; }
    void SetConvex(bool convex);

    void MakeShape(Vector3 worldScale, ShapeDef& shape, Vector3& center,
                   std::vector<Vector3>& scratch) const override;
    void Reflect(FieldVisitor& v) override;

private:
    std::shared_ptr<const MeshData> m_sharedMesh;
    bool m_convex = false;
    mutable std::vector<uint32_t> m_indices;  // flattened submeshes, kept for the shape build
};

}  // namespace eng
