#pragma once
// Groups draw items that share mesh, submesh and material into instanced batches. CPU only: the
// pipeline uploads Instances() once and issues one draw per batch.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawItem.h"

namespace eng {

/// Per-instance data as the GPU reads it.
struct InstanceData {
    float model[16];
    Color32 tint;
    float colorMode = 0.0f;  ///< 0: tint multiplies the material's colour; 1: it takes its place
};

struct Batch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  ///< null in shadow batches (depth only)
    uint32_t submesh = 0;
    bool receiveShadows = true;
    uint32_t first = 0;  ///< index of the first instance in Instances()
    uint32_t count = 0;
    int particleBatch = -1;  ///< >= 0: a particle batch of the frame instead of mesh instances
};

enum class BatchMode : uint8_t {
    Opaque,       ///< one batch per (material, mesh, submesh, receives shadows), ordered to limit state changes
    Shadow,       ///< one batch per (mesh, submesh); materials do not matter for depth
    Transparent,  ///< back to front; only neighbours that match share a batch
};

class Batcher {
public:
    void Build(const std::vector<DrawItem>& items, BatchMode mode);
    /// Transient: valid until the next Build.
    const std::vector<Batch>& Batches() const { return m_batches; }
    const std::vector<InstanceData>& Instances() const { return m_instances; }

private:
    struct Key {
        const void* a;
        const void* b;
        uint32_t c;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && c == o.c; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = reinterpret_cast<size_t>(k.a) * 0x9E3779B97F4A7C15ull;
            h ^= reinterpret_cast<size_t>(k.b) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
            h ^= size_t(k.c) * 0xC2B2AE3D27D4EB4Full;
            return h;
        }
    };

    void BuildGrouped(const std::vector<DrawItem>& items, bool shadow);
    void BuildTransparent(const std::vector<DrawItem>& items);

    std::vector<Batch> m_batches;
    std::vector<Batch> m_groups;  ///< scratch: batches in order of first appearance
    std::vector<InstanceData> m_instances;
    std::unordered_map<Key, uint32_t, KeyHash> m_lookup;
    std::vector<uint32_t> m_itemBatch;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_fill;
};

}  // namespace eng
