#pragma once
// Deep copy of reflected fields, without going through JSON: the source's fields are recorded
// in Reflect order, then played into the copy. References can be redirected on the way (copies
// of hierarchies point into the copy).
#include <utility>
#include <vector>

#include "engine/content/ReflectFn.h"

namespace eng {

/// Where references of a copied object should point.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    /// The object a reference to `target` should point at in the copy (often `target` itself).
    virtual Object* Map(Object* target) const = 0;
};

/// Redirects the references to copied objects to their copies; others stay.
class RefRemapTable final : public RefRemap {
public:
    void Add(const Object* original, Object* copy) {
        m_pairs.emplace_back(original, copy);
        m_sorted = false;
    }
    void Reserve(size_t n) { m_pairs.reserve(n); }
    Object* Map(Object* target) const override;

private:
    // A sorted vector: a copy adds every pair first, then looks up; no node allocations.
    mutable std::vector<std::pair<const Object*, Object*>> m_pairs;
    mutable bool m_sorted = true;
};

/// Copies every field that `reflect` lists from `src` to `dst` (both of its type). False when
/// Reflect listed different fields for the two (it must not depend on values): the copy is partial.
bool CopyFields(ReflectFn reflect, void* src, void* dst, const RefRemap* remap = nullptr);

template <typename T>
bool CopyRecord(const T& src, T& dst) {
    return CopyFields(&ReflectThunk<T>, const_cast<T*>(&src), &dst);
}

}  // namespace eng
