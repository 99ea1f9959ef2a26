#include "engine/render/RenderChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/object/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

size_t RenderChunks::KeyHash::operator()(const Key& k) const {
    // In 64 bits on every target: a 32-bit size_t (the browser build) cannot be shifted by 40.
    uint64_t h = uint64_t(uint32_t(k.cx)) * 0x9E3779B97F4A7C15ull ^ uint64_t(uint32_t(k.cz)) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(reinterpret_cast<uintptr_t>(k.mesh)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= uint64_t(reinterpret_cast<uintptr_t>(k.material)) + 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= (uint64_t(k.submesh) << 40) ^ (uint64_t(uint32_t(k.layer)) << 8) ^ k.flags;
    if constexpr (sizeof(size_t) < sizeof(uint64_t)) h ^= h >> 32;
    return static_cast<size_t>(h);
}

void RenderChunks::Admit(Renderer* r) {
    if (r->m_rest != Renderer::RestState::None) return;
    r->m_rest = Renderer::RestState::Pending;
    s_pending.emplace_back(r);
}

void RenderChunks::Remove(Renderer* r) {
    if (r->m_rest == Renderer::RestState::Resting) Leave(r);
    r->m_rest = Renderer::RestState::None;
}

void RenderChunks::Refresh(Renderer* r) {
    if (r->m_rest != Renderer::RestState::Resting) return;
    Leave(r);
    r->AddToActive();
    Admit(r);
}

void RenderChunks::UpdateColor(Renderer* r) {
    if (r->m_rest != Renderer::RestState::Resting) return;
    const Color32 c = r->m_instanceColor;
    const float mode = r->m_hasInstanceColor ? 1.0f : 0.0f;
    for (const auto& [g, slot] : r->m_restSlots) {
        InstanceData& d = g->instances[slot];
        d.tint = r->m_hasInstanceColor ? c : Color32(255, 255, 255, 255);
        d.colorMode = mode;
        g->gpuDirty = true;
    }
}

ChunkGroup* RenderChunks::GroupFor(const Key& key) {
    auto it = s_lookup.find(key);
    if (it != s_lookup.end()) return it->second;
    ChunkGroup* g = nullptr;
    for (auto& owned : s_groups)
        if (!owned->mesh && !owned->material && owned->instances.empty() && owned->owners.empty()) {
            // A freed record: reuse it (its GPU buffer too).
            g = owned.get();
            break;
        }
    if (!g) {
        s_groups.push_back(std::make_unique<ChunkGroup>());
        g = s_groups.back().get();
    }
    s_live.push_back(g);
    s_lookup.emplace(key, g);
    return g;
}

void RenderChunks::FreeGroup(ChunkGroup* g) {
    for (auto it = s_lookup.begin(); it != s_lookup.end(); ++it)
        if (it->second == g) {
            s_lookup.erase(it);
            break;
        }
    s_live.erase(std::remove(s_live.begin(), s_live.end(), g), s_live.end());
    g->mesh = nullptr;
    g->material = nullptr;
    g->meshRef.Reset();
    g->materialRef.Reset();
    g->instances.clear();
    g->owners.clear();
    g->bounds = Bounds();
    g->boundsDirty = false;
}

bool RenderChunks::TryJoin(Renderer* r) {
    static std::vector<DrawItem> items;
    items.clear();
    if (!r->RestItems(items) || items.empty()) return false;
    Bounds wb;
    if (!r->ComputeWorldBounds(wb)) return false;
    const int cx = int(std::floor(wb.center.x / CHUNK_SIZE)), cz = int(std::floor(wb.center.z / CHUNK_SIZE));
    const int layer = r->GetGameObject()->Layer();
    const ShadowCastingMode cast = r->ShadowCasting();
    const bool receive = r->ReceiveShadows();
    const uint32_t flags = (receive ? 1u : 0u) | (uint32_t(cast) << 1);
    r->m_restSlots.clear();
    for (const DrawItem& item : items) {
        Key key{cx, cz, item.mesh, item.material, item.submesh, layer, flags};
        ChunkGroup* g = GroupFor(key);
        if (!g->mesh) {
            g->mesh = item.mesh;
            g->material = item.material;
            g->meshRef = item.mesh;
            g->materialRef = item.material;
            g->submesh = item.submesh;
            g->meshVersion = item.mesh->Version();
            g->layer = layer;
            g->receiveShadows = receive;
            g->castShadows = cast != ShadowCastingMode::Off;
            g->drawn = cast != ShadowCastingMode::ShadowsOnly;
            g->bounds = wb;
        } else if (g->instances.empty()) {
            g->bounds = wb;
        } else {
            // Stays conservative while a removal has left the box too big.
            g->bounds.Encapsulate(wb);
        }
        InstanceData d;
        std::memcpy(d.model, item.model.m, sizeof(d.model));
        d.tint = item.tint;
        d.colorMode = item.colorOverride ? 1.0f : 0.0f;
        r->m_restSlots.emplace_back(g, uint32_t(g->instances.size()));
        g->instances.push_back(d);
        g->owners.push_back(r);
        g->gpuDirty = true;
    }
    r->m_rest = Renderer::RestState::Resting;
    r->GetTransform()->SetWatched(WATCH_CHANNEL, true);
    ++s_restingRenderers;
    return true;
}

void RenderChunks::Leave(Renderer* r) {
    for (const auto& [g, slot] : r->m_restSlots) {
        const uint32_t last = uint32_t(g->instances.size() - 1);
        if (slot != last) {
            g->instances[slot] = g->instances[last];
            Renderer* moved = g->owners[last];
            g->owners[slot] = moved;
            for (auto& ms : moved->m_restSlots)
                if (ms.first == g && ms.second == last) {
                    ms.second = slot;
                    break;
                }
        }
        g->instances.pop_back();
        g->owners.pop_back();
        g->boundsDirty = true;
        g->gpuDirty = true;
    }
    r->m_restSlots.clear();
    r->m_rest = Renderer::RestState::None;
    --s_restingRenderers;
}

void RenderChunks::CheckGroups() {
    // A group whose mesh changed or whose material went or turned transparent gives its renderers
    // back to the per-frame list; empty groups are freed.
    for (size_t i = 0; i < s_live.size();) {
        ChunkGroup* g = s_live[i];
        const Mesh* mesh = g->meshRef.Get();
        const Material* mat = g->materialRef.Get();
        const bool stale = !mesh || !mat || mesh->Version() != g->meshVersion || mat->IsTransparent();
        if (stale && !g->owners.empty()) {
            std::vector<Renderer*> owners = g->owners;
            for (Renderer* r : owners)
                if (r->m_rest == Renderer::RestState::Resting) Refresh(r);
        }
        if (g->instances.empty()) {
            FreeGroup(g);
            continue;
        }
        if (g->boundsDirty) {
            const Bounds local = mesh->GetBounds();
            Matrix4x4 m;
            for (size_t k = 0; k < g->instances.size(); ++k) {
                std::memcpy(m.m, g->instances[k].model, sizeof(m.m));
                const Bounds b = TransformBounds(m, local);
                if (k == 0)
                    g->bounds = b;
                else
                    g->bounds.Encapsulate(b);
            }
            g->boundsDirty = false;
        }
        ++i;
    }
}

void RenderChunks::Sync(int64_t frame) {
    // Moved transforms: their resting renderers go back to the per-frame list.
    Transform::DrainChanged(WATCH_CHANNEL, s_moved);
    static std::vector<Renderer*> renderers;
    for (const Ref<Transform>& ref : s_moved) {
        Transform* t = ref.Get();
        if (!t) continue;
        renderers.clear();  // GetComponents appends
        t->GetGameObject()->GetComponents<Renderer>(renderers);
        for (Renderer* r : renderers) {
            if (r->m_rest != Renderer::RestState::Resting) continue;
            Leave(r);
            r->AddToActive();
            r->m_restVersion = t->Version();
            r->m_restSince = frame;
        }
        t->SetWatched(WATCH_CHANNEL, false);
    }
    CheckGroups();
    // Renderers that were enabled or changed: they join now when they can.
    if (!s_pending.empty()) {
        std::vector<Ref<Renderer>> pending;
        pending.swap(s_pending);
        for (const Ref<Renderer>& ref : pending) {
            Renderer* r = ref.Get();
            if (!r || r->m_rest != Renderer::RestState::Pending) continue;
            r->m_rest = Renderer::RestState::None;
            r->m_restVersion = r->GetTransform()->Version();
            r->m_restSince = frame;
            if (r->m_activeIndex >= 0 && TryJoin(r)) r->RemoveFromActive();
        }
    }
    // Moving renderers that have kept still long enough join again.
    std::vector<Renderer*>& active = Renderer::s_active;
    for (size_t i = 0; i < active.size();) {
        Renderer* r = active[i];
        if (r->m_rest == Renderer::RestState::None && r->CanRest()) {
            const uint32_t v = r->GetTransform()->Version();
            if (v != r->m_restVersion) {
                r->m_restVersion = v;
                r->m_restSince = frame;
            } else if (frame - r->m_restSince >= REST_FRAMES && TryJoin(r)) {
                r->RemoveFromActive();  // swaps the last one into i
                continue;
            } else if (frame - r->m_restSince >= REST_FRAMES) {
                r->m_restSince = frame;  // not drawable as it is: look again later
            }
        }
        ++i;
    }
}

}  // namespace eng
