#pragma once
// Records kept in a vector whose freed entries are reused before the vector grows.
#include <vector>

namespace eng::physics_detail {

/// The index of a free entry of `items` (reused from `freeList`, or a new default-built one at the end).
template <typename T, typename Index>
Index AcquireSlot(std::vector<T>& items, std::vector<Index>& freeList) {
    if (!freeList.empty()) {
        Index slot = freeList.back();
        freeList.pop_back();
        return slot;
    }
    items.emplace_back();
    return static_cast<Index>(items.size() - 1);
}

}  // namespace eng::physics_detail
