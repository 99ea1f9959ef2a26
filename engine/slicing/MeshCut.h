#pragma once
// Cutting a closed convex mesh by a plane into two closed meshes. Pure function of its inputs, safe to
// call from any thread.
#include <string>

#include "engine/base/Plane.h"
#include "engine/base/MeshData.h"

namespace eng {

struct MeshCutOptions {
    /// Material slot that receives the cap triangles: an existing slot, or the next one; -1 appends a
    /// new slot after the source's last. Pieces of a piece pass the slot they got, so caps of every
    /// generation share one material.
    int capSubmesh = -1;
    /// Scale of the cap's planar UVs: uv = (coordinate along the cap's axes, in mesh units) * uvScale.
    float capUvScale = 1.0f;
};

enum class MeshCutOutcome {
    Cut,          ///< the plane crosses the mesh: `positive` and `negative` hold the two pieces
    AllPositive,  ///< the plane misses (or only touches) the mesh, which lies on the normal's side
    AllNegative,  ///< the plane misses (or only touches) the mesh, which lies on the other side
    Invalid,      ///< the input is malformed; `error` says how
};

struct MeshCutResult {
    MeshCutOutcome outcome = MeshCutOutcome::Invalid;
    MeshData positive;  ///< the piece on the side the plane's normal points to (only for Cut)
    MeshData negative;  ///< the piece on the other side (only for Cut)
    std::string error;  ///< why the input was rejected (only for Invalid)
};

/// Cuts `mesh` by `plane` (in the mesh's own space). Each piece keeps the source's submeshes (same slot
/// indices, possibly empty) and attributes, interpolated along cut edges; the cut face is capped with a
/// convex polygon in the cap slot whose normal points out of the piece and whose winding follows the
/// source's. Vertices within a small tolerance of the plane count as on it, so planes through vertices
/// and edges give no slivers, and a plane that only touches the mesh misses it. Blend shapes are
/// dropped: a cut piece has no meaningful morph targets. The cap is exact for convex meshes; a concave
/// mesh gets the convex hull of its section.
MeshCutResult CutConvexMesh(const MeshData& mesh, const Plane& plane, const MeshCutOptions& options = {});

/// Checks the index and attribute arrays; returns an empty string when `mesh` can be cut.
std::string ValidateMeshForCut(const MeshData& mesh);

}  // namespace eng
