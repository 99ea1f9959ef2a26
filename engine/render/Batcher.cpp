/*
 * Turns a frame's draw items into batches plus one instance array, where each batch owns the
 * contiguous range starting at its first index. Build clears the previous result and picks a path.
 * The grouped path counts items per key, orders the groups, then scatters instances into their
 * ranges; the transparent path sorts the items themselves and merges neighbours. Both reuse member
 * arrays as scratch, so one Batcher cannot run two builds at once.
 */
#include "engine/render/Batcher.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {
namespace {

// The flag becomes a float because the vertex shader uses it directly as a mix weight.
void WriteInstance(InstanceData& out, const DrawItem& item) {
    std::memcpy(out.model, item.model.m, sizeof(out.model));
    out.tint = item.tint;
    out.colorMode = item.colorOverride ? 1.0f : 0.0f;
}

}  // namespace

void Batcher::Build(const std::vector<DrawItem>& items, BatchMode mode) {
    m_batches.clear();
    m_instances.clear();
    if (items.empty()) return;
    if (mode == BatchMode::Transparent)
        BuildTransparent(items);
    else
        BuildGrouped(items, mode == BatchMode::Shadow);
}

void Batcher::BuildGrouped(const std::vector<DrawItem>& items, bool shadow) {
    m_lookup.clear();
    m_itemBatch.resize(items.size());
    std::vector<Batch>& groups = m_groups;
    groups.clear();
    // Neighbours usually share a key (walls of the same kind sit together); skip the hash for them.
    Key last{nullptr, nullptr, ~0u};
    uint32_t lastBatch = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        // The shadow flag takes the lowest bit: submesh 1 receiving shadows gives 3, without them
        // 2. Leaving the material out for shadows lets items of different materials share a batch.
        Key k = shadow ? Key{it.mesh, nullptr, it.submesh}
                       : Key{it.material, it.mesh, (it.submesh << 1) | (it.receiveShadows ? 1u : 0u)};
        if (!(k == last)) {
            // The value offered is the index the new group gets from the push_back below, so
            // insertion and push must stay paired.
            auto [pos, inserted] = m_lookup.try_emplace(k, static_cast<uint32_t>(groups.size()));
            if (inserted) {
                Batch b;
                b.mesh = it.mesh;
                b.material = shadow ? nullptr : it.material;
                b.submesh = it.submesh;
                b.receiveShadows = it.receiveShadows;
                groups.push_back(b);
            }
            last = k;
            lastBatch = pos->second;
        }
        m_itemBatch[i] = lastBatch;
        ++groups[lastBatch].count;
    }
    // Order batches by queue, shader and material so that state changes between draws stay few.
    m_order.resize(groups.size());
    for (uint32_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    if (!shadow) {
        // Pointers go through std::less because plain < is unspecified between unrelated objects.
        // Their order only puts equal ones side by side and may change between runs.
        std::sort(m_order.begin(), m_order.end(), [&](uint32_t x, uint32_t y) {
            const Batch& a = groups[x];
            const Batch& b = groups[y];
            int qa = a.material ? a.material->RenderQueue() : 2000, qb = b.material ? b.material->RenderQueue() : 2000;
            if (qa != qb) return qa < qb;
            int sa = a.material ? int(a.material->Shader()) : 0, sb = b.material ? int(b.material->Shader()) : 0;
            if (sa != sb) return sa < sb;
            if (a.material != b.material) return std::less<const void*>()(a.material, b.material);
            if (a.mesh != b.mesh) return std::less<const void*>()(a.mesh, b.mesh);
            return a.submesh < b.submesh;
        });
    }
    m_batches.resize(groups.size());
    m_fill.assign(groups.size(), 0);
    // Running sum of the counts: groups A (2 items) and B (3 items), sorted B then A, start at 3
    // and 0. m_fill is indexed by first-appearance group, as m_itemBatch is, not by sorted
    // position.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < m_order.size(); ++i) {
        Batch b = groups[m_order[i]];
        b.first = offset;
        offset += b.count;
        m_batches[i] = b;
        m_fill[m_order[i]] = b.first;
    }
    m_instances.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) WriteInstance(m_instances[m_fill[m_itemBatch[i]]++], items[i]);
}

void Batcher::BuildTransparent(const std::vector<DrawItem>& items) {
    m_order.resize(items.size());
    for (uint32_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    // Stable, so items tied on queue, sorting order and distance keep their input order.
    std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t x, uint32_t y) {
        const DrawItem& a = items[x];
        const DrawItem& b = items[y];
        int qa = a.material ? a.material->RenderQueue() : 3000, qb = b.material ? b.material->RenderQueue() : 3000;
        if (qa != qb) return qa < qb;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sortDistance > b.sortDistance;
    });
    m_instances.resize(items.size());
    for (uint32_t i = 0; i < m_order.size(); ++i) {
        const DrawItem& it = items[m_order[i]];
        WriteInstance(m_instances[i], it);
        // A particle item never merges, and it ends the run before it. It still uses up an
        // instance slot, which keeps i equal to the instance index and merged ranges contiguous.
        if (!m_batches.empty() && it.particleBatch < 0) {
            Batch& prev = m_batches.back();
            if (prev.particleBatch < 0 && prev.mesh == it.mesh && prev.material == it.material &&
                prev.submesh == it.submesh && prev.receiveShadows == it.receiveShadows) {
                ++prev.count;
                continue;
            }
        }
        Batch b;
        b.mesh = it.mesh;
        b.material = it.material;
        b.submesh = it.submesh;
        b.receiveShadows = it.receiveShadows;
        b.first = i;
        b.count = 1;
        b.particleBatch = it.particleBatch;
        m_batches.push_back(b);
    }
}

}  // namespace eng
