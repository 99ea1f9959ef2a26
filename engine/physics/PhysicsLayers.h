#pragma once
// Which pairs of the 32 layers collide. The names come from the project's layer table
// (LayerTagTable), whose "collisions" section sets the matrix when the table loads; every physics
// world created afterwards starts from it, and changes made in code reach the running world at once.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class PhysicsLayers {
public:
    static constexpr int COUNT = 32;

    /// The layer's index, or -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    /// The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// A mask with the bits of the named layers; unknown names are logged and skipped.
    static uint32_t GetMask(const std::vector<std::string>& names);

    /// Whether layers a and b collide (symmetric). Out-of-range layers are logged and ignored.
    static void SetLayerCollision(int a, int b, bool collide);
    static bool GetLayerCollision(int a, int b);
    /// The layers that collide with `layer`, as a mask.
    static uint32_t CollisionMask(int layer);
    /// Back to the content's matrix (where it names no pair, everything collides).
    static void ResetToDefaults();
};

}  // namespace eng
