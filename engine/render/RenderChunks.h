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

/// What a resting list is kept by: its cell (a chunk, or a merge cell for merged lists) and draw key.
struct ChunkKey {
    int cx = 0, cz = 0;
    const void* mesh = nullptr;
    const void* material = nullptr;
    uint32_t submesh = 0;
    int layer = 0;
    uint32_t flags = 0;
    bool operator==(const ChunkKey& o) const {
        return cx == o.cx && cz == o.cz && mesh == o.mesh && material == o.material && submesh == o.submesh &&
               layer == o.layer && flags == o.flags;
    }
};

/// The instances of one draw key in one chunk. Render system and pipeline use. Renderers whose mesh
/// is their own (cut pieces: no two share one) cannot be instanced; those of one material and chunk
/// are merged into one mesh in world space instead (`merged`), rebuilt when a member comes or goes.
struct ChunkGroup {
    ChunkGroup() = default;
    ChunkGroup(const ChunkGroup&) = delete;
    ChunkGroup& operator=(const ChunkGroup&) = delete;
    /// Frees the list's GPU buffer (and its merged mesh, with that mesh's buffers).
    ~ChunkGroup();
    ChunkKey key;
    size_t liveIndex = 0;  ///< place in RenderChunks::Groups()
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
    std::vector<InstanceData> instances;  ///< one per member of an instanced list; empty when merged
    std::vector<Renderer*> owners;        ///< the members (parallel to instances when instanced)
    size_t MemberCount() const { return owners.size(); }
    /// Member k's world matrix. A merged list keeps no copy: a resting member keeps still, so its
    /// transform has the pose it joined with (a move takes it out at the next sync).
    Matrix4x4 MemberPose(size_t k) const;
    // Merged groups: each member's own mesh and submesh, and the mesh they make together.
    bool merged = false;
    std::vector<Ref<Mesh>> memberMeshes;
    std::vector<uint32_t> memberSubmeshes;
    std::unique_ptr<Mesh> mergedMesh;  ///< made when first drawn after a change; no CPU copy once uploaded
    bool mergedDirty = false;  ///< members came or went: the box is made again at the next sync
    bool meshStale = false;    ///< the merged mesh is older than the members: made again before a draw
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

    // --- pipeline hooks
    /// Makes a merged list's mesh from its members when it is older than they are, or when its GPU
    /// copy is gone with the CPU copy already dropped (a new context). Called before the list is
    /// drawn; runs that draw nothing never build merged meshes.
    static void PrepareDraw(ChunkGroup& g);

private:
    using Key = ChunkKey;
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static bool TryJoin(Renderer* r);
    static void Leave(Renderer* r);
    static ChunkGroup* GroupFor(const Key& key);
    static void FreeGroup(ChunkGroup* g);
    static void CheckGroups();
    /// After members came or went: the box, the members whose mesh is gone, and the mesh marked stale.
    static void UpdateMerged(ChunkGroup& g, std::vector<Renderer*>& lost);
    static void BuildMergedMesh(ChunkGroup& g);

    /// Live groups in no particular order; a freed group is swapped out and destroyed.
    static inline std::vector<ChunkGroup*> s_live;
    /// Owns the groups.
    static inline std::unordered_map<Key, std::unique_ptr<ChunkGroup>, KeyHash> s_lookup;
    static inline std::vector<Ref<Renderer>> s_pending;
    static inline std::vector<Ref<Transform>> s_moved;
    static inline std::vector<Ref<Mesh>> s_changedMeshes;
    /// Resting items per mesh: a mesh no other resting renderer draws is merged rather than instanced.
    static inline std::unordered_map<const Mesh*, int> s_meshUsers;
    static void CountMeshUser(const Mesh* mesh, int delta);

    static inline size_t s_restingRenderers = 0;
};

}  // namespace eng
