#pragma once
// List operations the game uses, for any std::vector.
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/object/Object.h"

struct ListExtensions {
    /// An entry at a uniform random index; the default value when empty.
    template <typename T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
    }
    /// Fisher-Yates from the end.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        if (list.size() < 2) return;
        for (size_t i = list.size() - 1; i >= 1; --i) {
            size_t j = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(i) + 1));
            std::swap(list[i], list[j]);
        }
    }
    template <typename T>
    static T LastItem(const std::vector<T>& list) {
        return list.empty() ? T{} : list.back();
    }
    /// Removes and returns the last entry (the default value when empty).
    template <typename T>
    static T Pop(std::vector<T>& list) {
        if (list.empty()) return T{};
        T v = std::move(list.back());
        list.pop_back();
        return v;
    }
    template <typename T>
    static bool IsValidIndex(const std::vector<T>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size());
    }
    template <typename T>
    static bool Contains(const std::vector<T>& list, const T& element) {
        for (const T& e : list)
            if (e == element) return true;
        return false;
    }
    template <typename T>
    static bool AddIfUnique(std::vector<T>& list, const T& element) {
        if (Contains(list, element)) return false;
        list.push_back(element);
        return true;
    }
    /// Destroys every object of the list, then clears it.
    template <typename T>
    static void DestroyAllAndClear(std::vector<T*>& list) {
        for (T* o : list)
            if (o) eng::Object::Destroy(o);
        list.clear();
    }
};
