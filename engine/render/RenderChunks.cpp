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

void RenderChunks::CountMeshUser(const Mesh* mesh, int delta) {
    auto it = s_meshUsers.find(mesh);
    if (it == s_meshUsers.end()) {
        if (delta > 0) s_meshUsers.emplace(mesh, delta);
        return;
    }
    it->second += delta;
    if (it->second <= 0) s_meshUsers.erase(it);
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
    // A merged mesh has no colour per member, and a cleared colour may let a renderer merge again:
    // such renderers join anew.
    bool rejoin = !r->m_hasInstanceColor;
    for (const auto& slot : r->m_restSlots) rejoin = rejoin || slot.first->merged;
    if (rejoin) {
        Refresh(r);
        return;
    }
    const Color32 c = r->m_instanceColor;
    for (const auto& [g, slot] : r->m_restSlots) {
        InstanceData& d = g->instances[slot];
        d.tint = c;
        d.colorMode = 1.0f;
        g->gpuDirty = true;
    }
}

Matrix4x4 ChunkGroup::MemberPose(size_t k) const {
    if (merged) return owners[k]->GetTransform()->LocalToWorldMatrix();
    Matrix4x4 m;
    std::memcpy(m.m, instances[k].model, sizeof(m.m));
    return m;
}

ChunkGroup::~ChunkGroup() {
    GpuContext::ReleaseBuffer(gpuGeneration, gpuBuffer, gpuCapacity * sizeof(InstanceData));
}

ChunkGroup* RenderChunks::GroupFor(const Key& key) {
    auto it = s_lookup.find(key);
    if (it != s_lookup.end()) return it->second.get();
    auto owned = std::make_unique<ChunkGroup>();
    ChunkGroup* g = owned.get();
    g->key = key;
    g->liveIndex = s_live.size();
    s_live.push_back(g);
    s_lookup.emplace(key, std::move(owned));
    return g;
}

void RenderChunks::FreeGroup(ChunkGroup* g) {
    // The record goes with its list: its buffers are released and nothing keeps the capacity of a
    // town's lists after the town.
    ChunkGroup* last = s_live.back();
    s_live[g->liveIndex] = last;
    last->liveIndex = g->liveIndex;
    s_live.pop_back();
    s_lookup.erase(g->key);
}

bool RenderChunks::TryJoin(Renderer* r) {
    static std::vector<DrawItem> items;
    items.clear();
    // A silhouetted renderer is drawn in passes of its own, every frame.
    if (r->HasOccludedColor() || !r->RestItems(items) || items.empty()) return false;
    Bounds wb;
    if (!r->ComputeWorldBounds(wb)) return false;
    const int cx = int(std::floor(wb.center.x / CHUNK_SIZE)), cz = int(std::floor(wb.center.z / CHUNK_SIZE));
    const int layer = r->GetGameObject()->Layer();
    const ShadowCastingMode cast = r->ShadowCasting();
    const bool receive = r->ReceiveShadows();
    const uint32_t flags = (receive ? 1u : 0u) | (uint32_t(cast) << 1);
    r->m_restSlots.clear();
    r->m_restSlots.reserve(items.size());
    static const int MERGED_MARK = 0;
    for (const DrawItem& item : items) {
        // Meshes no other resting renderer draws (cut pieces, copies of one) merge per cell and
        // material; meshes drawn many times are instanced.
        const bool merge = !item.colorOverride && (item.ownMesh || r->m_restMerge);
        CountMeshUser(item.mesh, 1);
        const int kx = merge ? int(std::floor(wb.center.x / MERGE_CELL_SIZE)) : cx;
        const int kz = merge ? int(std::floor(wb.center.z / MERGE_CELL_SIZE)) : cz;
        Key key{kx, kz, merge ? static_cast<const void*>(&MERGED_MARK) : item.mesh, item.material,
                merge ? 0u : item.submesh, layer, flags};
        ChunkGroup* g = GroupFor(key);
        if (!g->material) {
            g->merged = merge;
            g->mesh = merge ? nullptr : item.mesh;
            g->material = item.material;
            g->meshRef = merge ? nullptr : item.mesh;
            g->materialRef = item.material;
            g->submesh = merge ? 0u : item.submesh;
            g->meshVersion = item.mesh->Version();
            g->layer = layer;
            g->receiveShadows = receive;
            g->castShadows = cast != ShadowCastingMode::Off;
            g->drawn = cast != ShadowCastingMode::ShadowsOnly;
            g->bounds = wb;
        } else if (g->owners.empty()) {
            g->bounds = wb;
        } else {
            // Stays conservative while a removal has left the box too big.
            g->bounds.Encapsulate(wb);
        }
        r->m_restSlots.emplace_back(g, uint32_t(g->owners.size()));
        g->owners.push_back(r);
        if (!g->merged) {
            InstanceData d;
            std::memcpy(d.model, item.model.m, sizeof(d.model));
            d.tint = item.tint;
            d.colorMode = item.colorOverride ? 1.0f : 0.0f;
            g->instances.push_back(d);
        }
        if (g->merged) {
            g->memberMeshes.emplace_back(item.mesh);
            g->memberSubmeshes.push_back(item.submesh);
            g->mergedDirty = true;
            // Edits of a merged mesh reach its list through the mesh's change queue.
            if (Mesh* watched = g->memberMeshes.back().Get()) watched->SetChangeWatched(true);
        } else {
            g->gpuDirty = true;
        }
    }
    r->m_rest = Renderer::RestState::Resting;
    r->GetTransform()->SetWatched(WATCH_CHANNEL, true);
    ++s_restingRenderers;
    return true;
}

void RenderChunks::Leave(Renderer* r) {
    r->m_restMerge = false;
    for (const auto& [g, slot] : r->m_restSlots) {
        const Mesh* counted = g->merged ? g->memberMeshes[slot].Get() : g->mesh;
        CountMeshUser(counted, -1);
        if (g->merged && counted && !s_meshUsers.count(counted)) g->memberMeshes[slot]->SetChangeWatched(false);
        const uint32_t last = uint32_t(g->owners.size() - 1);
        if (slot != last) {
            if (!g->merged) g->instances[slot] = g->instances[last];
            if (g->merged) {
                g->memberMeshes[slot] = g->memberMeshes[last];
                g->memberSubmeshes[slot] = g->memberSubmeshes[last];
            }
            Renderer* moved = g->owners[last];
            g->owners[slot] = moved;
            for (auto& ms : moved->m_restSlots)
                if (ms.first == g && ms.second == last) {
                    ms.second = slot;
                    break;
                }
        }
        if (!g->merged) g->instances.pop_back();
        g->owners.pop_back();
        if (g->merged) {
            g->memberMeshes.pop_back();
            g->memberSubmeshes.pop_back();
            g->mergedDirty = true;
            // The merged mesh is an engine object: it goes with the last member (also at shutdown,
            // when no later sync would free the list).
            if (g->owners.empty()) g->mergedMesh.reset();
        }
        g->boundsDirty = true;
        g->gpuDirty = true;
    }
    r->m_restSlots.clear();
    r->m_rest = Renderer::RestState::None;
    --s_restingRenderers;
}

void RenderChunks::UpdateMerged(ChunkGroup& g, std::vector<Renderer*>& lost) {
    bool first = true;
    Matrix4x4 m;
    for (size_t k = 0; k < g.owners.size(); ++k) {
        const Mesh* mesh = g.memberMeshes[k].Get();
        if (!mesh) {
            lost.push_back(g.owners[k]);
            continue;
        }
        m = g.MemberPose(k);
        const Bounds b = TransformBounds(m, mesh->GetBounds());
        if (first)
            g.bounds = b;
        else
            g.bounds.Encapsulate(b);
        first = false;
    }
    if (g.identity.empty()) {
        InstanceData id;
        const Matrix4x4 one = Matrix4x4::identity();
        std::memcpy(id.model, one.m, sizeof(id.model));
        id.tint = Color32(255, 255, 255, 255);
        g.identity.push_back(id);
        g.gpuDirty = true;
    }
    g.meshStale = true;
    g.mergedDirty = false;
    g.boundsDirty = false;
}

void RenderChunks::PrepareDraw(ChunkGroup& g) {
    if (!g.merged) return;
    const bool gpuLost = g.mergedMesh && g.mergedMesh->Gpu().generation != GpuContext::Generation() &&
                         g.mergedMesh->Data().positions.empty();
    if (g.meshStale || !g.mergedMesh || gpuLost) BuildMergedMesh(g);
}

void RenderChunks::BuildMergedMesh(ChunkGroup& g) {
    // Sized first, so the mesh holds no spare capacity while it waits for its upload.
    size_t vertices = 0, indices = 0;
    for (size_t k = 0; k < g.owners.size(); ++k) {
        const Mesh* mesh = g.memberMeshes[k].Get();
        if (!mesh || g.memberSubmeshes[k] >= mesh->Data().submeshes.size()) continue;
        vertices += mesh->Data().positions.size();
        indices += mesh->Data().submeshes[g.memberSubmeshes[k]].size();
    }
    MeshData data;
    data.submeshes.resize(1);
    std::vector<uint32_t>& tris = data.submeshes[0];
    data.positions.reserve(vertices);
    data.normals.reserve(vertices);
    data.uvs.reserve(vertices);
    data.colors.reserve(vertices);
    tris.reserve(indices);
    Matrix4x4 m;
    std::vector<Vector3> computed;
    for (size_t k = 0; k < g.owners.size(); ++k) {
        const Mesh* mesh = g.memberMeshes[k].Get();
        if (!mesh) continue;  // handed back at the next sync
        const MeshData& src = mesh->Data();
        const uint32_t sub = g.memberSubmeshes[k];
        if (sub >= src.submeshes.size()) continue;
        m = g.MemberPose(k);
        // Normals go through the inverse transpose, so scaled pieces stay lit right.
        const Matrix4x4 normalMatrix = m.Inverse().Transposed();
        const size_t n = src.positions.size();
        const std::vector<Vector3>* normals = &src.normals;
        if (src.normals.size() != n) {
            computed = Mesh::SmoothNormals(src);
            normals = &computed;
        }
        const uint32_t base = uint32_t(data.positions.size());
        for (size_t i = 0; i < n; ++i) {
            data.positions.push_back(m.MultiplyPoint3x4(src.positions[i]));
            data.normals.push_back(normalMatrix.MultiplyVector((*normals)[i]).Normalized());
            data.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2());
            data.colors.push_back(i < src.colors.size() ? src.colors[i] : Color32(255, 255, 255, 255));
        }
        for (uint32_t idx : src.submeshes[sub]) tris.push_back(base + (idx < n ? idx : 0));
    }
    if (!g.mergedMesh) {
        g.mergedMesh = std::make_unique<Mesh>(MeshData{}, "Merged pieces");
        g.mergedMesh->SetKeepCpuData(false);
    }
    g.mergedMesh->SetData(std::move(data));
    g.meshStale = false;
}

void RenderChunks::CheckGroups() {
    // A group whose mesh changed or whose material went or turned transparent gives its renderers
    // back to the per-frame list; empty groups are freed; merged meshes are made again.
    std::vector<Renderer*> lost;
    for (size_t i = 0; i < s_live.size();) {
        ChunkGroup* g = s_live[i];
        const Mesh* mesh = g->meshRef.Get();
        const Material* mat = g->materialRef.Get();
        const bool stale = !mat || mat->IsTransparent() ||
                           (!g->merged && (!mesh || mesh->Version() != g->meshVersion));
        if (stale && !g->owners.empty()) {
            std::vector<Renderer*> owners = g->owners;
            for (Renderer* r : owners)
                if (r->m_rest == Renderer::RestState::Resting) Refresh(r);
        }
        if (g->owners.empty()) {
            FreeGroup(g);
            continue;
        }
        // An instanced list of a few is nearly a draw per renderer (copies of cut pieces spread over
        // materials and cells): its renderers merge instead, unless they carry instance colours.
        if (!g->merged && g->instances.size() <= SMALL_LIST) {
            bool plain = true;
            for (const InstanceData& d : g->instances) plain = plain && d.colorMode == 0.0f;
            if (plain) {
                std::vector<Renderer*> owners = g->owners;
                for (Renderer* r : owners)
                    if (r->m_rest == Renderer::RestState::Resting) {
                        Refresh(r);
                        r->m_restMerge = true;
                    }
                continue;  // the list is empty now: freed on the next pass of this loop
            }
        }
        if (g->merged && g->mergedDirty) {
            UpdateMerged(*g, lost);
        } else if (g->boundsDirty && !g->merged) {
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
    // Members whose own mesh is gone join again with what they have now.
    for (Renderer* r : lost)
        if (r->m_rest == Renderer::RestState::Resting) Refresh(r);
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
    // Merged meshes edited in place: their renderers join again with the edit.
    Mesh::DrainChanged(s_changedMeshes);
    if (!s_changedMeshes.empty()) {
        std::vector<Renderer*> edited;
        for (ChunkGroup* g : s_live)
            if (g->merged)
                for (size_t k = 0; k < g->owners.size(); ++k)
                    for (const Ref<Mesh>& m : s_changedMeshes)
                        if (m && g->memberMeshes[k] == m) edited.push_back(g->owners[k]);
        for (Renderer* r : edited)
            if (r->m_rest == Renderer::RestState::Resting) Refresh(r);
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
    // Merged meshes that gained or lost members this frame show it this frame.
    std::vector<Renderer*> lost;
    for (ChunkGroup* g : s_live)
        if (g->merged && g->mergedDirty && !g->owners.empty()) UpdateMerged(*g, lost);
    for (Renderer* r : lost)
        if (r->m_rest == Renderer::RestState::Resting) Refresh(r);
}

}  // namespace eng
