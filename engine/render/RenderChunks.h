#pragma once
// Resting mesh renderers, kept out of the per-frame walk. A mesh renderer that has not moved is held
// in a persistent instance list of its world cell (a chunk, CHUNK_SIZE metres square) and draw key
// (mesh, submesh, material, shadow switches, layer); the lists are culled as a whole and uploaded to
// the GPU only when something in them changed. A renderer whose transform moves goes back to the
// per-frame list and returns after REST_FRAMES frames without a move. Changes reach the store as they
// happen (transform watching, material, mesh, layer, colour and enable switches), so a frame of a
// town at rest costs per chunk, not per block. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/object/Ref.h"
#include "engine/render/Batcher.h"
#include "engine/render/Mesh.h"

namespace eng {

class Mesh;
class Material;
class Renderer;
class Transform;

/// The instances of one draw key in one chunk. Render system and pipeline use. Renderers whose mesh
/// is their own (cut pieces: no two share one) cannot be instanced; those of one material and chunk
/// are merged into one mesh in world space instead (`merged`), rebuilt when a member comes or goes.
struct ChunkGroup {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Ref<Mesh> meshRef;
    Ref<Material> materialRef;
    uint32_t submesh = 0;
    uint32_t meshVersion = 0;
    int layer = 0;
    bool receiveShadows = true;
    bool castShadows = true;
    bool drawn = true;  ///< false: shadows only
    std::vector<InstanceData> instances;  ///< one per member (merged: the member's pose)
    std::vector<Renderer*> owners;        ///< parallel to instances
    // Merged groups: each member's own mesh and submesh, and the mesh they make together.
    bool merged = false;
    std::vector<Ref<Mesh>> memberMeshes;
    std::vector<uint32_t> memberSubmeshes;
    std::unique_ptr<Mesh> mergedMesh;
    bool mergedDirty = false;
    std::vector<InstanceData> identity;  ///< the one instance a merged mesh is drawn with
    /// What the pipeline draws: the mesh and its instances.
    const Mesh* DrawMesh() const { return merged ? mergedMesh.get() : meshRef.Get(); }
    const std::vector<InstanceData>& DrawInstances() const { return merged ? identity : instances; }
    Bounds bounds;                  ///< world box around every instance
    bool boundsDirty = false;
    uint64_t visibleFrame = 0;
    // The GPU copy (pipeline use).
    uint32_t gpuGeneration = 0;
    uint32_t gpuBuffer = 0;
    size_t gpuCapacity = 0;  ///< instances the buffer holds
    bool gpuDirty = true;
};

class RenderChunks {
public:
    static constexpr float CHUNK_SIZE = 64.0f;
    /// Merged meshes use smaller cells: a piece coming or going rebuilds its cell's mesh.
    static constexpr float MERGE_CELL_SIZE = 16.0f;
    static constexpr int REST_FRAMES = 30;
    /// Instanced lists of at most this many renderers are merged instead.
    static constexpr size_t SMALL_LIST = 4;
    /// The transform-watch channel the store listens on.
    static constexpr int WATCH_CHANNEL = 0;

    /// Brings the store up to date: renderers that moved leave it, pending and rested ones join.
    /// Cheap when nothing changed; run once a frame before culling (`frame` counts frames).
    static void Sync(int64_t frame);
    /// Live groups (some may be empty). Transient.
    static const std::vector<ChunkGroup*>& Groups() { return s_live; }
    /// Renderers held in groups.
    static size_t RestingCount() { return s_restingRenderers; }
    static size_t GroupCount() { return s_live.size(); }

    // --- renderer hooks
    /// An enabled renderer that may rest: it joins at the next Sync when it is eligible.
    static void Admit(Renderer* r);
    /// The renderer is disabled or destroyed: it leaves the store and every list.
    static void Remove(Renderer* r);
    /// Something the draw key depends on changed (material, mesh, shadow switches, layer): the
    /// renderer is taken out and joins again at the next Sync.
    static void Refresh(Renderer* r);
    /// The renderer's colour changed: its instances are rewritten in place.
    static void UpdateColor(Renderer* r);

private:
    struct Key {
        int cx, cz;
        const void* mesh;
        const void* material;
        uint32_t submesh;
        int layer;
        uint32_t flags;
        bool operator==(const Key& o) const {
            return cx == o.cx && cz == o.cz && mesh == o.mesh && material == o.material && submesh == o.submesh &&
                   layer == o.layer && flags == o.flags;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static bool TryJoin(Renderer* r);
    static void Leave(Renderer* r);
    static ChunkGroup* GroupFor(const Key& key);
    static void FreeGroup(ChunkGroup* g);
    static void CheckGroups();
    static void RebuildMerged(ChunkGroup& g, std::vector<Renderer*>& lost);

    static inline std::vector<std::unique_ptr<ChunkGroup>> s_groups;
    static inline std::vector<ChunkGroup*> s_live;
    static inline std::unordered_map<Key, ChunkGroup*, KeyHash> s_lookup;
    static inline std::vector<Ref<Renderer>> s_pending;
    static inline std::vector<Ref<Transform>> s_moved;
    static inline std::vector<Ref<Mesh>> s_changedMeshes;
    /// Resting items per mesh: a mesh no other resting renderer draws is merged rather than instanced.
    static inline std::unordered_map<const Mesh*, int> s_meshUsers;
    static void CountMeshUser(const Mesh* mesh, int delta);

    static inline size_t s_restingRenderers = 0;
};

}  // namespace eng
