#pragma once
// List operations for any std::vector. Random choices use the engine's seeded generator.
#include <cstddef>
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
    /// A uniform random entry that differs from `excluded`; the default value when there is none.
    template <typename T>
    static T GetRandomExcluding(const std::vector<T>& list, const T& excluded) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < list.size(); ++i)
            if (!(list[i] == excluded)) candidates.push_back(i);
        if (candidates.empty()) return T{};
        return list[candidates[static_cast<size_t>(
            eng::Random::Range(0, static_cast<int>(candidates.size())))]];
    }
    /// An entry picked with probability weights[i] / sum of weights. Negative weights count as 0;
    /// entries without a weight never come up. The default value when no weight is positive.
    template <typename T>
    static T GetRandomWithWeights(const std::vector<T>& list, const std::vector<float>& weights) {
        const size_t n = list.size() < weights.size() ? list.size() : weights.size();
        float total = 0.0f;
        for (size_t i = 0; i < n; ++i)
            if (weights[i] > 0.0f) total += weights[i];
        if (total <= 0.0f) return T{};
        float pick = eng::Random::Value() * total;
        size_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            if (weights[i] <= 0.0f) continue;
            last = i;
            if (pick < weights[i]) return list[i];
            pick -= weights[i];
        }
        return list[last];  // pick == total lands on the last weighted entry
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
    /// Appends at the end (the counterpart of Pop).
    template <typename T>
    static void Push(std::vector<T>& list, T item) {
        list.push_back(std::move(item));
    }
    /// Inserts at the front.
    template <typename T>
    static void Unshift(std::vector<T>& list, T item) {
        list.insert(list.begin(), std::move(item));
    }
    template <typename T>
    static bool IsValidIndex(const std::vector<T>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size());
    }
    /// `index` wrapped into [0, count): -1 is the last entry. 0 for an empty list.
    template <typename T>
    static int WrapIndex(const std::vector<T>& list, int index) {
        const int n = static_cast<int>(list.size());
        if (n == 0) return 0;
        return ((index % n) + n) % n;
    }
    /// `index` clamped to [0, count - 1]. 0 for an empty list.
    template <typename T>
    static int ClampIndex(const std::vector<T>& list, int index) {
        const int n = static_cast<int>(list.size());
        if (n == 0 || index < 0) return 0;
        return index < n ? index : n - 1;
    }
    /// True when the list has at least one entry.
    template <typename T>
    static bool CheckList(const std::vector<T>& list) {
        return !list.empty();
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
    /// Keeps the first occurrence of every value, in order.
    template <typename T>
    static void RemoveDuplicates(std::vector<T>& list) {
        std::vector<T> kept;
        kept.reserve(list.size());
        for (T& e : list)
            if (!Contains(kept, e)) kept.push_back(std::move(e));
        list = std::move(kept);
    }
    /// A new list: `first`, then `second`.
    template <typename T>
    static std::vector<T> Concatenate(const std::vector<T>& first, const std::vector<T>& second) {
        std::vector<T> out;
        out.reserve(first.size() + second.size());
        out.insert(out.end(), first.begin(), first.end());
        out.insert(out.end(), second.begin(), second.end());
        return out;
    }
    /// Moves every entry of `from` to the end of `list`, leaving `from` empty.
    template <typename T>
    static void ConcatAndClear(std::vector<T>& list, std::vector<T>& from) {
        if (&list == &from) return;
        list.reserve(list.size() + from.size());
        for (T& e : from) list.push_back(std::move(e));
        from.clear();
    }
    /// Replaces the contents with `count` copies of `value`.
    template <typename T>
    static void Fill(std::vector<T>& list, const T& value, int count) {
        list.assign(count > 0 ? static_cast<size_t>(count) : 0u, value);
    }
    /// True when no entry is null (pointers and handles).
    template <typename T>
    static bool AreAllItemsValid(const std::vector<T>& list) {
        for (const T& e : list)
            if (!e) return false;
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
