/*
 * Keeps a 32-by-32 matrix of collision bits, where bit b of masks[a] says whether layers a and b
 * collide. Reads and writes of the matrix pass through Table(), which first reloads it from
 * content if the content's generation has moved on, so callers need no set-up call. A change made
 * in code goes into both rows of the pair and then to the running physics world, if there is one.
 * Name lookups bypass the matrix and go to the content's table.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/content/LayerTagTable.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

namespace {

struct LayerTable {
    std::array<uint32_t, PhysicsLayers::COUNT> masks;
    uint32_t generation = 0;
    bool built = false;

    // Everything collides except the pairs the content's table names.
    void FromContent() {
        masks.fill(0xFFFFFFFFu);
        for (auto [a, b] : LayerTagTable::IgnoredCollisions()) {
            // Both rows are cleared to keep the matrix symmetric: the pair (8, 3) clears bit 3 of
            // masks[8] and bit 8 of masks[3].
            masks[size_t(a)] &= ~(1u << b);
            masks[size_t(b)] &= ~(1u << a);
        }
        generation = LayerTagTable::Generation();
        built = true;
        // The whole matrix is sent, set bits included, so pairs that code had switched off in the
        // world are switched on again.
        if (PhysicsSystem* s = PhysicsSystem::Get())
            for (int a = 0; a < PhysicsLayers::COUNT; ++a)
                for (int b = 0; b < PhysicsLayers::COUNT; ++b)
                    s->World().SetLayerCollision(a, b, (masks[size_t(a)] >> b) & 1u);
    }
};

// Rebuilt from content (and handed to the running world) whenever another layer table takes effect;
// changes made in code last until then.
LayerTable& Table() {
    static LayerTable t;
    if (!t.built || t.generation != LayerTagTable::Generation()) t.FromContent();
    return t;
}

bool Valid(int layer) {
    return layer >= 0 && layer < PhysicsLayers::COUNT;
}

}  // namespace

int PhysicsLayers::NameToLayer(const std::string& name) {
    return LayerTagTable::NameToLayer(name);
}

std::string PhysicsLayers::LayerToName(int layer) {
    return LayerTagTable::LayerToName(layer);
}

uint32_t PhysicsLayers::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& n : names) {
        int l = NameToLayer(n);
        // A negative index must not reach the shift below, which is undefined for negative counts.
        if (l < 0)
            Log::Warning("PhysicsLayers: no layer is named '" + n + "'");
        else
            mask |= 1u << l;
    }
    return mask;
}

void PhysicsLayers::SetLayerCollision(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("PhysicsLayers: layer pair (" + std::to_string(a) + ", " + std::to_string(b) +
                   ") is outside 0..31");
        return;
    }
    auto& m = Table().masks;
    if (collide) {
        m[size_t(a)] |= 1u << b;
        m[size_t(b)] |= 1u << a;
    } else {
        m[size_t(a)] &= ~(1u << b);
        m[size_t(b)] &= ~(1u << a);
    }
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->World().SetLayerCollision(a, b, collide);
}

bool PhysicsLayers::GetLayerCollision(int a, int b) {
    // Unlike the setter, an out-of-range layer is answered without a log entry: it collides with
    // nothing.
    if (!Valid(a) || !Valid(b)) return false;
    return (Table().masks[size_t(a)] >> b) & 1u;
}

uint32_t PhysicsLayers::CollisionMask(int layer) {
    return Valid(layer) ? Table().masks[size_t(layer)] : 0;
}

void PhysicsLayers::ResetToDefaults() { Table().FromContent(); }

}  // namespace eng
