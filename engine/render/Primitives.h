#pragma once
// Built-in shapes as CPU mesh data (unit sized, centred on the origin, clockwise front faces), and
// shared Mesh assets of them for renderers.
#include "engine/base/MeshData.h"

namespace eng {

class Mesh;

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

namespace Primitives {

/// 1 x 1 x 1 box, 24 vertices (hard edges).
MeshData Cube();
/// Diameter 1.
MeshData Sphere(int longitude = 32, int latitude = 16);
/// Height 2, diameter 1, along y.
MeshData Capsule(int segments = 24, int capRings = 8);
/// Height 2, diameter 1, along y, with flat caps.
MeshData Cylinder(int segments = 24);
/// 10 x 10 on the xz plane facing up, 10 x 10 cells.
MeshData Plane(int cells = 10);
/// 1 x 1 on the xy plane facing -z (towards a default camera).
MeshData Quad();
MeshData Create(PrimitiveType type);

/// A process-wide shared mesh of the primitive (never destroy it).
Mesh* SharedMesh(PrimitiveType type);

}  // namespace Primitives
}  // namespace eng
