/*
 * Keeps a list of U and a saved position in it for the singleton type T. Init copies the
 * subclass's answers about keys and buckets into fields, and GetIndex and SetIndex then use those
 * fields to choose the store. The saved number is raw: it may run past the list, and Get maps it
 * to an entry only when reading.
 */
#pragma once
// A singleton list with a persisted current index; indices past the end can cycle through the last entries.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Mathf.h"
#include "engine/object/Reflect.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SceneSingleton.h"
#include "game/core/Zandro.h"
#include "game/util/ListExtensions.h"

namespace ZDGameplay {

template <typename T, typename U>
class Accessor : public ZDCore::Utils::SceneSingleton<T> {
public:
    // Must run before the index is read or written, because the keys and the bucket choice come
    // from the virtuals only here.
    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }
    virtual std::string SetIndexSaveKey() { return {}; }
    virtual std::string SetIndexSaveSubKey() { return {}; }
    virtual bool UseBuckets() { return false; }

    void SetList(std::vector<U> list) { m_list = std::move(list); }
    void Add(const std::vector<U>& list) { m_list.insert(m_list.end(), list.begin(), list.end()); }
    void Add(const U& item) { m_list.push_back(item); }
    void Remove(const std::vector<U>& list) {
        // Each listed item takes out at most one equal entry, so duplicates in m_list need as many
        // mentions.
        for (const U& u : list) Remove(u);
    }
    void Remove(const U& item) {
        for (auto it = m_list.begin(); it != m_list.end(); ++it)
            if (*it == item) {
                m_list.erase(it);
                return;
            }
    }
    U GetRandom() const { return ListExtensions::GetRandom(m_list); }
    int GetIndex(int defaultValue) const {
        if (m_useBuckets) return Zandro::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        // Without buckets the two keys are joined into one: "shop" and "_a" are stored under
        // "shop_a".
        return eng::PreferenceStore::GetInt(m_saveKey + m_saveSubKey, defaultValue);
    }
    void SetIndex(int value) {
        if (m_useBuckets)
            Zandro::SetInt(m_saveKey, value, m_saveSubKey);
        else
            eng::PreferenceStore::SetInt(m_saveKey + m_saveSubKey, value);
    }
    // Stores the sum without wrapping, so the list can grow later and the index then reaches the
    // new entries.
    void IncrementIndex(int increment) { SetIndex(GetIndex(0) + increment); }
    U GetCurrent() const { return Get(GetIndex(0)); }
    const std::vector<U>& GetList() const { return m_list; }
    /// Wraps (m_loop), cycling through the last m_loopLastX entries past the end, or clamps (m_clamp).
    U Get(int index) const {
        int n = static_cast<int>(m_list.size());
        if (n == 0) return U{};
        if (m_loop) {
            // The added n brings negatives into range: with n = 5, index -1 becomes (-1 + 5) % 5 =
            // 4.
            if (m_loopLastX == -1) index = ((index % n) + n) % n;
            // With n = 5 and m_loopLastX = 2, index 5 gives 3, 6 gives 4 and 7 gives 3 again, so
            // only the last two repeat.
            if (m_loopLastX >= 1)
                while (index > n - 1) index -= m_loopLastX;
            index = eng::Mathf::Clamp(index, 0, n - 1);
        } else if (m_clamp) {
            // Caps the top end only; a negative index falls through to the default U below.
            index = index < n - 1 ? index : n - 1;
        }
        if (index < 0 || index >= n) return U{};
        return m_list[static_cast<size_t>(index)];
    }

    /// The editor fields (the list only when its entries are content values).
    void Reflect(eng::FieldVisitor& v) override {
        if constexpr (std::is_arithmetic_v<U> || eng::EnumTraits<U>::defined ||
                      std::is_same_v<U, std::string> || eng::detail::HasReflect<U>::value ||
                      eng::detail::HasReflectValue<U>::value)
            v.Field("m_list", m_list);
        v.Field("m_clamp", m_clamp);
        v.Field("m_loop", m_loop);
        v.Field("m_loopLastX", m_loopLastX);
    }

    std::vector<U> m_list;
    bool m_clamp = false;
    bool m_loop = true;
    // -1 wraps over the whole list, 1 or more repeats that many last entries, and other values
    // just clamp. It counts only while m_loop is set.
    int m_loopLastX = -1;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

}  // namespace ZDGameplay
