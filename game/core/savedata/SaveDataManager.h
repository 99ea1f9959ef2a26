#pragma once
// The persistent store: every saved key belongs to one bucket; values live in memory and reach the
// preference store only at the save points (pause, quit, a milestone, a requested save).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/core/savedata/BucketBase.h"

namespace ZDCore::SaveData {

class SaveDataManager {
public:
    /// The game's provider of extra buckets.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) = 0;
    };

    /// Creates the buckets, registers their keys, loads them, then transfers and removes old keys.
    void Initialise(IDelegate* del);
    bool IsInitialised() const { return m_initialised; }

    int GetInt(const std::string& key, const std::string& subKey, int defaultValue) const;
    void SetInt(const std::string& key, const std::string& subKey, int value);
    bool GetBool(const std::string& key, const std::string& subKey, bool defaultValue) const;
    void SetBool(const std::string& key, const std::string& subKey, bool value);
    float GetFloat(const std::string& key, const std::string& subKey, float defaultValue) const;
    void SetFloat(const std::string& key, const std::string& subKey, float value);
    int64_t GetLong(const std::string& key, const std::string& subKey, int64_t defaultValue) const;
    void SetLong(const std::string& key, const std::string& subKey, int64_t value);
    std::string GetString(const std::string& key, const std::string& subKey, const std::string& defaultValue) const;
    void SetString(const std::string& key, const std::string& subKey, const std::string& value);
    /// The stored list, or an empty one. Elements of another type read as T's zero.
    template <typename T>
    std::vector<T> GetList(const std::string& key, const std::string& subKey) const;
    template <typename T>
    void SetList(const std::string& key, const std::string& subKey, const std::vector<T>& value);
    template <typename V>
    std::map<std::string, V> GetDictionary(const std::string& key, const std::string& subKey) const;
    template <typename V>
    void SetDictionary(const std::string& key, const std::string& subKey, const std::map<std::string, V>& value);
    void DeleteKey(const std::string& key, const std::string& subKey);

    /// Writes every changed bucket to the preference store and waits until it is on the device
    /// (pause and quit: the process may end right after).
    void Save();
    /// Packs the changed buckets and hands the write to the preference store's writer thread;
    /// the main thread does not wait for the device. Returns the write's ticket (see Written).
    uint64_t SaveInBackground(double now);
    /// A save of no particular urgency: written at once when the last save is at least
    /// MIN_SAVE_INTERVAL seconds before `now`, else by the first Tick after that, so that a burst of
    /// requests costs one write. Times on any steady clock.
    void RequestSave(double now);
    /// A moment a player must not lose (a haul, a purchase, a completed town): written by the next
    /// Tick whatever the interval, so that everything the same frame changed goes in one write.
    void RequestMilestone() { m_milestoneRequested = true; }
    /// Writes a milestone, or a requested save whose time has come; reports finished writes.
    void Tick(double now);
    bool HasRequestedSave() const { return m_saveRequested || m_milestoneRequested || !m_unconfirmed.empty(); }
    /// True once the write with this ticket (or a later one) is on the device.
    static bool Written(uint64_t ticket);
    /// Describes the saved progress for the log ("save #N: ..." when a write starts, "saved #N"
    /// when it is on the device, "loaded: ..." after Initialise): what a crash test compares.
    void SetDescriber(std::function<std::string(const SaveDataManager&)> describer) { m_describer = std::move(describer); }
    std::string Describe() const { return m_describer ? m_describer(*this) : std::string(); }
    /// Logs "loaded: ..." (the describer's text of what Initialise read).
    void LogLoaded() const;
    /// The writes started and what they cost the main thread (packing and handing over; without
    /// the saves that then wait for the device, pause and quit).
    struct WriteStats {
        int writes = 0;
        double mainThreadUs = 0.0;
        double worstMainThreadUs = 0.0;
    };
    const WriteStats& Writes() const { return m_writeStats; }
    static constexpr double MIN_SAVE_INTERVAL = 2.0;
    /// The preference-store key an unreadable bucket's text is kept under:
    /// "<storage key>.corrupt-YYYYMMDDTHHMMSS" (UTC), with "-2", "-3"... when taken.
    static std::string CorruptKeyFor(const std::string& storageKey);
    /// Copies the preference-store row under `key` (of whatever kind) to CorruptKeyFor(key) and
    /// logs an error saying `why`; the caller then starts from its default. Returns the new key.
    static std::string KeepRowAside(const std::string& key, const std::string& why);
    /// Writes every changed bucket to the preference store (not flushed).
    void SaveToDisk();
    /// A background write in flight is finished too.
    void OnApplicationPause(bool pause) {
        if (pause) Save();
    }
    void OnApplicationQuit() { Save(); }

    /// Adds a bucket; one with the same storage key is replaced only when allowed.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket);
    BucketBase* GetBucketForKey(const std::string& paramKey) const;
    BucketBase* GetBucketByStorageKey(const std::string& storageKey) const;
    const std::vector<std::unique_ptr<BucketBase>>& Buckets() const { return m_buckets; }
    static std::string FullKey(const std::string& key, const std::string& subKey) {
        return subKey.empty() ? key : key + subKey;
    }

private:
    /// The stored text of one bucket; a row that is not text, or text the bucket cannot read, is
    /// kept aside under CorruptKeyFor (logged once) and the bucket starts from its defaults.
    void LoadBucket(BucketBase& bucket);
    const JsonValue* Find(const std::string& key, const std::string& subKey) const;
    void Store(const std::string& key, const std::string& subKey, JsonValue value);
    template <typename T>
    static JsonValue ToJson(const T& v);
    template <typename T>
    static T FromJson(const JsonValue& v);

    IDelegate* m_delegate = nullptr;
    std::map<std::string, BucketBase*> m_keyBucketDict;
    std::map<std::string, BucketBase*> m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    bool m_initialised = false;
    /// Packs the changed buckets and hands their write to the store's writer; logs it.
    uint64_t StartWrite();
    void ReportWritten();
    bool m_saveRequested = false;
    bool m_milestoneRequested = false;
    bool m_savedOnce = false;
    double m_lastSaveTime = 0.0;
    std::function<std::string(const SaveDataManager&)> m_describer;
    std::vector<uint64_t> m_unconfirmed;  // tickets logged as started, not yet as on the device
    WriteStats m_writeStats;
};

// ---- templates

template <typename T>
JsonValue SaveDataManager::ToJson(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) return JsonValue(v);
    else if constexpr (std::is_same_v<T, bool>) return JsonValue(static_cast<int32_t>(v ? 1 : 0));
    else if constexpr (std::is_same_v<T, int64_t>) return JsonValue(std::to_string(v));
    else if constexpr (std::is_integral_v<T>) return JsonValue(static_cast<int32_t>(v));
    else if constexpr (std::is_floating_point_v<T>) return JsonValue(static_cast<float>(v));
    else static_assert(sizeof(T) == 0, "unsupported saved element type");
}

template <typename T>
T SaveDataManager::FromJson(const JsonValue& v) {
    if constexpr (std::is_same_v<T, std::string>) return v.IsString() ? v.AsString() : std::string();
    else if constexpr (std::is_same_v<T, bool>) return v.IsInteger() && v.AsLong() == 1;
    else if constexpr (std::is_same_v<T, int64_t>) {
        if (v.IsString()) return std::strtoll(v.AsString().c_str(), nullptr, 10);
        return v.IsNumber() ? v.AsLong() : 0;
    } else if constexpr (std::is_integral_v<T>) return v.IsNumber() ? static_cast<T>(v.AsInt()) : T{};
    else if constexpr (std::is_floating_point_v<T>) return v.IsNumber() ? static_cast<T>(v.AsFloat()) : T{};
}

template <typename T>
std::vector<T> SaveDataManager::GetList(const std::string& key, const std::string& subKey) const {
    std::vector<T> out;
    const JsonValue* v = Find(key, subKey);
    if (!v || !v->IsList()) return out;
    for (const JsonValue& e : v->AsList()) out.push_back(FromJson<T>(e));
    return out;
}

template <typename T>
void SaveDataManager::SetList(const std::string& key, const std::string& subKey, const std::vector<T>& value) {
    JsonValue::List l;
    for (const T& e : value) l.push_back(ToJson(e));
    Store(key, subKey, JsonValue(std::move(l)));
}

template <typename V>
std::map<std::string, V> SaveDataManager::GetDictionary(const std::string& key, const std::string& subKey) const {
    std::map<std::string, V> out;
    const JsonValue* v = Find(key, subKey);
    if (!v || !v->IsDictionary()) return out;
    for (const auto& [k, e] : v->AsDictionary()) out[k] = FromJson<V>(e);
    return out;
}

template <typename V>
void SaveDataManager::SetDictionary(const std::string& key, const std::string& subKey,
                                    const std::map<std::string, V>& value) {
    JsonValue d = JsonValue::MakeDictionary();
    for (const auto& [k, e] : value) d.Set(k, ToJson(e));
    Store(key, subKey, std::move(d));
}

}  // namespace ZDCore::SaveData
