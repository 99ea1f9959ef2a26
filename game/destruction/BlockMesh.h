#pragma once
// The mesh a finished piece of a wall cube is drawn with. The cutting leaves each piece with the faces
// of every cut (fans round a centre) and UVs that run across the whole cube; a finished piece is
// drawn instead as the brick it is: a box of six faces in one material slot, UVs in metres on each
// face's plane in the cube's own frame (so the surface pattern runs on across the wall and its
// bricks and block edges line up), and a colour that gives each block its own tone and darkens the
// faces that were inside the wall.
#include "engine/base/MeshData.h"
#include "engine/base/Vector3.h"

namespace eng {
class GameObject;
}

/// The drawing mesh of a final piece. `mesh` is in the cube's mesh space, whose box is `cubeMin` ..
/// `cubeMax`, and `scale` gives the metres of a mesh unit along each axis (the piece's scale).
/// `capSlot` >= 0 keeps the faces that were cut in that slot (a cut material of their own); < 0 puts
/// every face in slot 0. A piece that is not a box (a cut off the cube's axes) keeps its triangles
/// and gets the UVs and colours alone.
eng::MeshData BlockPieceMesh(const eng::MeshData& mesh, eng::Vector3 cubeMin, eng::Vector3 cubeMax, eng::Vector3 scale,
                             int capSlot);

/// The UV of a point `metres` from the cube's lowest corner on a face whose normal's largest
/// component is along `axis` (0 x, 1 y, 2 z): upright faces run (along the wall, up), flat ones (x, z).
eng::Vector2 BlockFaceUv(eng::Vector3 metres, int axis);

/// Gives the final piece `piece` (its MeshFilter) its drawing mesh; the cube's box as above.
void FinishBlockPiece(eng::GameObject& piece, eng::Vector3 cubeMin, eng::Vector3 cubeMax);
