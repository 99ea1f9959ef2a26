#pragma once
// Holds the mesh a MeshRenderer on the same object draws (and colliders and the slicer read).
#include <memory>

#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace eng {

class Mesh;

class MeshFilter : public Component {
public:
    MeshFilter();
    ~MeshFilter() override;

    /// The shared mesh: the one set from code, else the one content names by resource path; null
    /// when none (or destroyed). The filter does not own it.
    eng::Mesh* SharedMesh() const;
    void SetSharedMesh(eng::Mesh* mesh);
    /// This filter's own copy of the shared mesh, made on first use; edits affect only this object.
    eng::Mesh* Mesh();
    /// Hands the filter a mesh it owns from now on (cut pieces, generated geometry).
    eng::Mesh* SetMesh(std::unique_ptr<eng::Mesh> mesh);
    /// True when the mesh drawn is the filter's own (no other object draws it).
    bool OwnsMesh() const { return m_owned && SharedMesh() == m_owned.get(); }

    void Reflect(FieldVisitor& v) override;

private:
    Ref<eng::Mesh> m_mesh;
    AssetRef<eng::Mesh> m_meshAsset;
    std::unique_ptr<eng::Mesh> m_owned;
};

}  // namespace eng
