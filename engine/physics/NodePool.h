#pragma once
// An allocator for node-based containers refilled every step (the contact and trigger pair maps):
// single nodes come from a free list that keeps what was handed back, so a step makes no heap
// allocation once the busiest step so far has been seen; arrays (bucket tables) go to the heap.
// Stateless: every instance shares the free list of its node type, so containers may swap. Main
// thread only, as the physics is.
#include <cstddef>
#include <new>
#include <vector>

namespace eng::physics_detail {

template <typename T>
struct NodePool {
    using value_type = T;
    NodePool() = default;
    template <typename U>
    NodePool(const NodePool<U>&) {}

    T* allocate(std::size_t n) {
        if (n == 1) {
            std::vector<void*>& free = FreeList();
            if (!free.empty()) {
                void* p = free.back();
                free.pop_back();
                return static_cast<T*>(p);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1) {
            FreeList().push_back(p);  // kept for the next step
            return;
        }
        ::operator delete(p);
    }
    /// Nodes waiting to be reused (tests).
    static std::size_t Pooled() { return FreeList().size(); }

    template <typename U>
    bool operator==(const NodePool<U>&) const { return true; }
    template <typename U>
    bool operator!=(const NodePool<U>&) const { return false; }

private:
    static std::vector<void*>& FreeList() {
        // Never destroyed: containers of static lifetime may hand nodes back during exit.
        static auto* list = new std::vector<void*>();
        return *list;
    }
};

}  // namespace eng::physics_detail
