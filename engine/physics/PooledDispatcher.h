#pragma once
// Bullet's dispatcher with its manifolds and collision algorithms in pools that grow and shrink with
// use (ChunkPool). Bullet's own pools are made at their full size up front and thread a free list
// through every element, so all of it is resident from the start: 17.6 MB for the 16,384 of each a
// mass collapse needs, against a town at rest that needs almost none. Past Bullet's pools it falls
// back to the heap per element, which is slow once the heap is fragmented (a 4,000-block release
// step 3-5x slower). Included by PhysicsWorldImpl.h only.
#include <btBulletCollisionCommon.h>
#include <LinearMath/btPoolAllocator.h>

#include <new>

#include "engine/physics/ChunkPool.h"

namespace eng::physics_detail {

class PooledDispatcher : public btCollisionDispatcher {
public:
    /// Chunks of 1,024 manifolds (880 KB) and 2,048 algorithms (384 KB).
    static constexpr size_t MANIFOLDS_PER_CHUNK = 1024;
    static constexpr size_t ALGORITHMS_PER_CHUNK = 2048;

    explicit PooledDispatcher(btCollisionConfiguration* config)
        : btCollisionDispatcher(config),
          m_manifolds(sizeof(btPersistentManifold), MANIFOLDS_PER_CHUNK),
          m_algorithms(size_t(config->getCollisionAlgorithmPool()->getElementSize()), ALGORITHMS_PER_CHUNK) {}

    // As btCollisionDispatcher's, with the manifold from the chunk pool.
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        const btScalar breaking =
            (m_dispatcherFlags & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
                ? btMin(b0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                        b1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
                : gContactBreakingThreshold;
        const btScalar processing = btMin(b0->getContactProcessingThreshold(), b1->getContactProcessingThreshold());
        auto* manifold = new (m_manifolds.Allocate()) btPersistentManifold(b0, b1, 0, breaking, processing);
        manifold->m_index1a = m_manifoldsPtr.size();
        m_manifoldsPtr.push_back(manifold);
        return manifold;
    }
    void releaseManifold(btPersistentManifold* manifold) override {
        clearManifold(manifold);
        const int at = manifold->m_index1a;
        m_manifoldsPtr.swap(at, m_manifoldsPtr.size() - 1);
        m_manifoldsPtr[at]->m_index1a = at;
        m_manifoldsPtr.pop_back();
        manifold->~btPersistentManifold();
        m_manifolds.Free(manifold);
    }
    void* allocateCollisionAlgorithm(int size) override {
        if (size_t(size) <= m_algorithms.ElementSize()) return m_algorithms.Allocate();
        return btAlignedAlloc(size_t(size), 16);
    }
    void freeCollisionAlgorithm(void* ptr) override {
        if (m_algorithms.Owns(ptr))
            m_algorithms.Free(ptr);
        else
            btAlignedFree(ptr);
    }

    const ChunkPool& Manifolds() const { return m_manifolds; }
    const ChunkPool& Algorithms() const { return m_algorithms; }

private:
    ChunkPool m_manifolds, m_algorithms;
};

}  // namespace eng::physics_detail
