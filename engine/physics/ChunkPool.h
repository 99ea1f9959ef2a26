#pragma once
// Fixed-size elements in chunks that come and go with use: a pool that holds what the busiest
// moment needs and no more. Memory is taken a chunk at a time, only when every chunk is full, and a
// chunk whose elements have all come back is released (one empty chunk is kept, so that a count
// going up and down across a boundary does not allocate every time). Allocation and release are
// O(1) apart from finding an element's chunk, a binary search over the chunks. Used for the physics
// world's contact manifolds and collision algorithms, which a mass collapse makes by the ten
// thousand in one step and a town at rest hardly has. Main thread only, as the physics is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ZD_CHUNKPOOL_MMAP 1
#endif

namespace eng::physics_detail {

class ChunkPool {
public:
    /// Elements of `elementSize` bytes (rounded up to 16, the alignment every element gets),
    /// `perChunk` of them to a chunk.
    ChunkPool(size_t elementSize, size_t perChunk)
        : m_elementSize((std::max<size_t>(elementSize, sizeof(void*)) + 15) & ~size_t(15)),
          m_perChunk(std::max<size_t>(perChunk, 1)) {}
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    ~ChunkPool() {
        for (Chunk* c : m_chunks) Release(c);
    }

    size_t ElementSize() const { return m_elementSize; }
    /// An element's memory (uninitialised), never null.
    void* Allocate() {
        Chunk* c = m_open.empty() ? NewChunk() : m_open.back();
        void* p = c->free;
        c->free = *static_cast<void**>(p);
        if (c->used++ == 0) --m_emptyChunks;
        ++m_used;
        if (!c->free) {  // full: no longer offered
            m_open.pop_back();
            c->openIndex = -1;
        }
        return p;
    }
    /// Whether `p` is an element of this pool.
    bool Owns(const void* p) const { return Find(p) != nullptr; }
    /// Hands back an element from Allocate.
    void Free(void* p) {
        Chunk* c = Find(p);
        *static_cast<void**>(p) = c->free;
        c->free = p;
        --m_used;
        if (c->openIndex < 0) {
            c->openIndex = int(m_open.size());
            m_open.push_back(c);
        }
        if (--c->used == 0 && ++m_emptyChunks > 1) Drop(c);
    }

    size_t Used() const { return m_used; }
    size_t Chunks() const { return m_chunks.size(); }
    /// The most chunks held at once.
    size_t PeakChunks() const { return m_peakChunks; }
    /// Bytes held in chunks.
    size_t Bytes() const { return m_chunks.size() * ChunkBytes(); }

private:
    struct Chunk {
        unsigned char* begin = nullptr;
        void* free = nullptr;
        size_t used = 0;
        int openIndex = -1;
    };

    Chunk* NewChunk() {
        const size_t bytes = m_elementSize * m_perChunk;
        // The chunk's record leads its memory; elements start on the next 16 bytes.
        const size_t head = (sizeof(Chunk) + 15) & ~size_t(15);
        auto* raw = static_cast<unsigned char*>(Map(head + bytes));
        Chunk* c = new (raw) Chunk();
        c->begin = raw + head;
        // Threaded back to front so that the first element is handed out first; the list runs
        // through memory this chunk is about to use anyway.
        void* next = nullptr;
        for (size_t i = m_perChunk; i-- > 0;) {
            void* e = c->begin + i * m_elementSize;
            *static_cast<void**>(e) = next;
            next = e;
        }
        c->free = next;
        auto at = std::upper_bound(m_chunks.begin(), m_chunks.end(), c,
                                   [](const Chunk* a, const Chunk* b) { return a->begin < b->begin; });
        m_chunks.insert(at, c);
        c->openIndex = int(m_open.size());
        m_open.push_back(c);
        ++m_emptyChunks;
        m_peakChunks = std::max(m_peakChunks, m_chunks.size());
        return c;
    }
    Chunk* Find(const void* p) const {
        auto* bp = static_cast<const unsigned char*>(p);
        auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), bp,
                                   [](const unsigned char* q, const Chunk* c) { return q < c->begin; });
        if (it == m_chunks.begin()) return nullptr;
        Chunk* c = *(it - 1);
        return bp < c->begin + m_elementSize * m_perChunk ? c : nullptr;
    }
    void Drop(Chunk* c) {
        --m_emptyChunks;
        Chunk* last = m_open.back();
        m_open[size_t(c->openIndex)] = last;
        last->openIndex = c->openIndex;
        m_open.pop_back();
        m_chunks.erase(std::find(m_chunks.begin(), m_chunks.end(), c));
        Release(c);
    }
    // Chunks are mapped with their pages in place: one call, where touching fresh pages one
    // element at a time (in the middle of a collapse) takes a fault each. Released chunks go back to
    // the system at once.
    size_t ChunkBytes() const { return ((sizeof(Chunk) + 15) & ~size_t(15)) + m_elementSize * m_perChunk; }
    static void* Map(size_t bytes) {
#ifdef ZD_CHUNKPOOL_MMAP
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
#else
        void* p = std::aligned_alloc(16, (bytes + 15) & ~size_t(15));
        if (!p) throw std::bad_alloc();
        return p;
#endif
    }
    void Release(Chunk* c) const {
        c->~Chunk();
#ifdef ZD_CHUNKPOOL_MMAP
        munmap(c, ChunkBytes());
#else
        std::free(c);
#endif
    }

    size_t m_elementSize, m_perChunk;
    std::vector<Chunk*> m_chunks;  ///< by address
    std::vector<Chunk*> m_open;    ///< chunks with a free element
    size_t m_used = 0;
    size_t m_emptyChunks = 0;  ///< chunks with nothing in use
    size_t m_peakChunks = 0;
};

}  // namespace eng::physics_detail
