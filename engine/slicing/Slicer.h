#pragma once
// Makes an object with a MeshFilter cuttable: Slice cuts its mesh by a plane off the main thread and
// replaces the object by two pieces, each a copy of it with its half of the mesh.
//
//   slicer->Slice(Plane(up, centre), ++m_id, [](GameObject* positive, GameObject* negative) { ... });
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Plane.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace eng {

class GameObject;
class Material;
struct MeshData;

class Slicer : public Component {
public:
    /// Main thread. `positive` lies on the side the plane's normal points to, `negative` on the other.
    /// After a cut both are new objects and the cut object is gone (switched off at once, destroyed at
    /// the end of the frame). When the plane misses, the cut object itself is passed on its side and the
    /// other is null. Both are null when nothing could be cut (no mesh, a malformed mesh, the object was
    /// destroyed or already cut meanwhile); the reason is logged and the object is left as it was.
    using Callback = std::function<void(GameObject* positive, GameObject* negative)>;

    /// Cuts this object by `plane` (world space). The mesh is read now; the callback runs on the main
    /// thread before Update of the next frame at the latest (in this frame when asked during a fixed
    /// step). `sliceId` is the caller's name for the request: logs quote it and the pieces keep it.
    /// Without a running slicing system the cut is made and the callback runs before Slice returns.
    void Slice(const Plane& plane, int sliceId, Callback callback);

    /// The material of the cut faces; null: they draw with the last material of the renderer.
    eng::Material* CapMaterial() const;
    void SetCapMaterial(eng::Material* material);
    /// Scale of the cut faces' planar UVs (UV units per mesh unit).
    float CapUvScale() const { return m_capUvScale; }
    void SetCapUvScale(float scale) { m_capUvScale = scale; }

    /// The material slot the cut faces of this object's mesh are in; -1 before the first cut, whose
    /// caps take a new slot after the mesh's last. Pieces of pieces keep the slot.
    int CapSubmesh() const { return m_capSubmesh; }
    /// The id of the cut that made this piece; -1 for an object that is not a piece.
    int SliceId() const { return m_sliceId; }
    /// Cuts requested on this object and not yet called back.
    int PendingSlices() const { return m_pending; }

    void Reflect(FieldVisitor& v) override;

private:
    friend GameObject* BuildSlicePiece(GameObject& source, MeshData mesh, std::shared_ptr<const MeshData> hull,
                                       int capSubmesh, int sliceId);
    AssetRef<eng::Material> m_capMaterialAsset;
    Ref<eng::Material> m_capMaterial;
    float m_capUvScale = 1.0f;
    // Runtime state, not content: what earlier cuts decided for this piece.
    int m_capSubmesh = -1;
    int m_sliceId = -1;
    int m_pending = 0;
};

}  // namespace eng
