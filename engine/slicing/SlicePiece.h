#pragma once
// The objects that replace a cut object: copies of it that each carry one piece of its mesh.
#include <memory>

#include "engine/base/MeshData.h"

namespace eng {

class GameObject;

/// A new object under `source`'s parent with its local pose, name, tag, layer and active state, carrying
/// copies of every component of `source` (through the type registry, with equal field values, enabled
/// states kept and references to `source` and its components pointing at the copy's), except that:
/// the MeshFilter owns a new mesh made of `mesh`; each box collider becomes a box around the piece's
/// bounds and each other collider a convex mesh collider on `hull` (made from `mesh` when null); a moving
/// body starts with the source body's velocity at the piece; the renderer's `capSubmesh` slot gets the
/// slicer's cap material when it has one. The source's children are not copied. Main thread; Awake and
/// OnEnable run once the whole piece is built. Null (logged) when `source` has no MeshFilter.
GameObject* BuildSlicePiece(GameObject& source, MeshData mesh, std::shared_ptr<const MeshData> hull, int capSubmesh,
                            int sliceId);

/// Whether pieces of `source` need a convex hull: it has a 3D collider other than a box.
bool SlicePieceNeedsHull(const GameObject& source);

}  // namespace eng
