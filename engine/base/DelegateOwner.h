#pragma once
// What a delegate needs to tell whether the object it is bound to still lives.
//
// Types whose lifetime the engine tracks declare `DelegateOwner DelegateOwnerOf(const T*)` beside
// themselves (engine objects do so in engine/object/Object.h); delegates find it by argument-
// dependent lookup. Every other type has no owner: its delegates always run.
namespace eng {

struct DelegateOwner {
    bool (*alive)(unsigned slot, unsigned generation) = nullptr;
    unsigned slot = 0, generation = 0;
    bool Alive() const { return !alive || alive(slot, generation); }
};

inline DelegateOwner DelegateOwnerOf(const void*) { return {}; }

}  // namespace eng
