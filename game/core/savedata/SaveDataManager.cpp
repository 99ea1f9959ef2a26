/*
 * Keeps saved values in buckets and moves them to and from the preference store. Initialise builds
 * the buckets, maps keys to them and loads the stored texts; before that a key has no bucket, so
 * getters give their defaults and writes are dropped. Setters change a bucket in memory,
 * SaveToDisk hands the changed buckets to the preference store, and StartWrite then starts the
 * background write. RequestSave asks for a save, and Tick, which has to be called repeatedly,
 * carries it out once the interval allows and logs the tickets written. The two maps hold plain
 * pointers to buckets that m_buckets owns.
 */
#include "game/core/savedata/SaveDataManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/savedata/Buckets.h"

namespace ZDCore::SaveData {

using eng::PreferenceStore;

void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    // The framework's buckets go in first: with replacement off, a project bucket that repeats one
    // of their storage keys is dropped.
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketDebug>(), false);
    AddBucket(std::make_unique<BucketGameCore>(), false);
    AddBucket(std::make_unique<BucketCore>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    AddBucket(std::make_unique<BucketAnalyticsProviderLocalStorage>(), false);
    AddBucket(std::make_unique<BucketAnalytics>(), false);
    if (m_delegate) {
        std::vector<std::unique_ptr<BucketBase>> project;
        m_delegate->CreateProjectBuckets(project);
        for (auto& b : project) AddBucket(std::move(b), false);
    }
    for (auto& b : m_buckets) b->AddKeys(m_keyBucketDict);
    for (auto& b : m_buckets) {
        LoadBucket(*b);
        b->ProcessDataFromDisk();
    }
    m_initialised = true;
    // All transfers end before the first removal, so an old key is still there for whichever
    // bucket takes it over.
    for (size_t i = 0; i < m_buckets.size(); ++i) m_buckets[i]->TransferAnyKeysToAnotherBucket(*this);
    for (size_t i = 0; i < m_buckets.size(); ++i) m_buckets[i]->RemoveAnyOldKeys(*this);
}

void SaveDataManager::LogLoaded() const {
    if (m_describer) eng::Log::Info("loaded: " + Describe());
}

std::string SaveDataManager::CorruptKeyFor(const std::string& storageKey) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    const std::string base = storageKey + ".corrupt-" + stamp;
    std::string key = base;
    // The stamp counts whole seconds, so a second copy within the same second would meet the
    // first; it gets the ending -2, the next one -3.
    for (int n = 2; PreferenceStore::HasKey(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

std::string SaveDataManager::KeepRowAside(const std::string& key, const std::string& why) {
    const std::string aside = CorruptKeyFor(key);
    // Two different defaults tell each kind of row from the others.
    const std::string text = PreferenceStore::GetString(key, "a");
    // A real text "a" comes back as "a" whatever the default is, while a row of another kind gives
    // "a" and then "b".
    if (text != "a" || PreferenceStore::GetString(key, "b") == "a") {
        PreferenceStore::SetString(aside, text);
    } else {
        const float f = PreferenceStore::GetFloat(key, 0.5f);
        // A stored 0.5 gives 0.5 in both reads; an int row gives the two defaults, 0.5 and then
        // 1.5.
        if (f != 0.5f || PreferenceStore::GetFloat(key, 1.5f) == 0.5f)
            PreferenceStore::SetFloat(aside, f);
        else
            PreferenceStore::SetInt(aside, PreferenceStore::GetInt(key, 0));
    }
    eng::Log::Error("saved value " + key + ": " + why + "; kept as '" + aside + "', starting from the default");
    return aside;
}

void SaveDataManager::LoadBucket(BucketBase& bucket) {
    const std::string key = bucket.GetBucketKey();
    if (!PreferenceStore::HasKey(key)) {
        bucket.LoadFromText("");
        return;
    }
    // Two different defaults tell a text row from a row of another kind.
    const std::string text = PreferenceStore::GetString(key, "a");
    if (text == "a" && PreferenceStore::GetString(key, "b") == "b") {
        // An int or float row where the bucket's text belongs: keep its value aside as text.
        const float f = PreferenceStore::GetFloat(key, 0.5f);
        // Both defaults coming back means an int row. A float is written with six decimals, 0.25
        // as 0.250000.
        const std::string value = f == 0.5f && PreferenceStore::GetFloat(key, 1.5f) == 1.5f
                                      ? std::to_string(PreferenceStore::GetInt(key, 0))
                                      : std::to_string(f);
        const std::string aside = CorruptKeyFor(key);
        PreferenceStore::SetString(aside, value);
        eng::Log::Error("bucket " + key + ": the stored row is a number, not the bucket's text; kept as '" + aside +
                        "', starting from the defaults");
        bucket.LoadFromText("");
        return;
    }
    std::string why;
    if (bucket.LoadFromText(text, &why)) return;
    const std::string aside = CorruptKeyFor(key);
    // The bucket's next save writes to the same key, so the unreadable text would be lost without
    // this copy.
    PreferenceStore::SetString(aside, text);
    eng::Log::Error("bucket " + key + ": " + why + "; the text is kept as '" + aside + "', starting from the defaults");
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    if (!bucket) return;
    std::string storageKey = bucket->GetBucketKey();
    auto it = m_storageKeyBucketDict.find(storageKey);
    if (it != m_storageKeyBucketDict.end()) {
        if (!allowReplaceBucket) return;
        BucketBase* old = it->second;
        // The old bucket's keys are pointed at the new one before the erase destroys it; otherwise
        // m_keyBucketDict would keep dangling pointers. The old bucket's values are not carried
        // over.
        for (auto& [k, b] : m_keyBucketDict)
            if (b == old) b = bucket.get();
        for (auto b = m_buckets.begin(); b != m_buckets.end(); ++b)
            if (b->get() == old) {
                m_buckets.erase(b);
                break;
            }
    }
    m_storageKeyBucketDict[storageKey] = bucket.get();
    m_buckets.push_back(std::move(bucket));
}

BucketBase* SaveDataManager::GetBucketForKey(const std::string& paramKey) const {
    auto it = m_keyBucketDict.find(paramKey);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::GetBucketByStorageKey(const std::string& storageKey) const {
    auto it = m_storageKeyBucketDict.find(storageKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

const JsonValue* SaveDataManager::Find(const std::string& key, const std::string& subKey) const {
    BucketBase* b = GetBucketForKey(key);
    return b ? b->Get(FullKey(key, subKey)) : nullptr;
}

void SaveDataManager::Store(const std::string& key, const std::string& subKey, JsonValue value) {
    BucketBase* b = GetBucketForKey(key);
    if (!b) return;  // unregistered keys are not stored
    b->Set(FullKey(key, subKey), std::move(value));
}

// Looks in the key's bucket first, then for a preference row under the key. A bucket value that is
// not a number gives the default without trying that row. GetFloat follows the same steps, and so
// does GetString for values that are not text.
int SaveDataManager::GetInt(const std::string& key, const std::string& subKey, int defaultValue) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const JsonValue* v = Find(key, subKey)) return v->IsNumber() ? v->AsInt() : defaultValue;
    return PreferenceStore::HasKey(key) ? PreferenceStore::GetInt(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetInt(const std::string& key, const std::string& subKey, int value) {
    Store(key, subKey, JsonValue(static_cast<int32_t>(value)));
}

bool SaveDataManager::GetBool(const std::string& key, const std::string& subKey, bool defaultValue) const {
    // A stored 2 reads as false, even when the default is true.
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

void SaveDataManager::SetBool(const std::string& key, const std::string& subKey, bool value) {
    SetInt(key, subKey, value ? 1 : 0);
}

float SaveDataManager::GetFloat(const std::string& key, const std::string& subKey, float defaultValue) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const JsonValue* v = Find(key, subKey)) return v->IsNumber() ? v->AsFloat() : defaultValue;
    return PreferenceStore::HasKey(key) ? PreferenceStore::GetFloat(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetFloat(const std::string& key, const std::string& subKey, float value) {
    Store(key, subKey, JsonValue(value));
}

// Reads the text that SetLong writes as well as plain integers from SetInt. It does not look for a
// preference row, and a value of another type gives 0, not the default.
int64_t SaveDataManager::GetLong(const std::string& key, const std::string& subKey, int64_t defaultValue) const {
    const JsonValue* v = Find(key, subKey);
    if (!v) return defaultValue;
    if (v->IsInteger()) return v->AsLong();
    return v->IsString() ? JsonValue::ParseLongText(v->AsString()) : 0;
}

// Kept as text, which GetInt does not take for a number: a key written here must be read with
// GetLong.
void SaveDataManager::SetLong(const std::string& key, const std::string& subKey, int64_t value) {
    Store(key, subKey, JsonValue(std::to_string(value)));
}

std::string SaveDataManager::GetString(const std::string& key, const std::string& subKey,
                                       const std::string& defaultValue) const {
    if (!GetBucketForKey(key)) return defaultValue;
    if (const JsonValue* v = Find(key, subKey)) return v->IsString() ? v->AsString() : defaultValue;
    return PreferenceStore::HasKey(key) ? PreferenceStore::GetString(key, defaultValue) : defaultValue;
}

void SaveDataManager::SetString(const std::string& key, const std::string& subKey, const std::string& value) {
    Store(key, subKey, JsonValue(value));
}

void SaveDataManager::DeleteKey(const std::string& key, const std::string& subKey) {
    if (BucketBase* b = GetBucketForKey(key)) b->Remove(FullKey(key, subKey));
}

void SaveDataManager::SaveToDisk() {
    for (auto& b : m_buckets) {
        if (!b->NeedsSaveToDisk()) continue;
        PreferenceStore::SetString(b->GetBucketKey(), b->ToStorageText());
        b->MarkSaved();
    }
}

uint64_t SaveDataManager::StartWrite() {
    const auto start = std::chrono::steady_clock::now();
    SaveToDisk();
    // Asked after SaveToDisk, so that the bucket rows count, and before the background save
    // starts. A save with nothing changed stays out of the statistics and the log.
    const bool changed = PreferenceStore::HasUnsavedChanges();
    const uint64_t ticket = PreferenceStore::SaveInBackground();
    if (changed) {
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++m_writeStats.writes;
        m_writeStats.mainThreadUs += us;
        m_writeStats.worstMainThreadUs = std::max(m_writeStats.worstMainThreadUs, us);
    }
    if (m_describer && ticket && changed) {
        m_unconfirmed.push_back(ticket);
        eng::Log::Info("save #" + std::to_string(ticket) + ": " + Describe());
    }
    m_saveRequested = false;
    m_milestoneRequested = false;
    return ticket;
}

// Leaves m_lastSaveTime alone, so it does not hold back a later requested save.
void SaveDataManager::Save() {
    StartWrite();
    PreferenceStore::Flush();
    ReportWritten();
}

uint64_t SaveDataManager::SaveInBackground(double now) {
    const uint64_t ticket = StartWrite();
    m_savedOnce = true;
    m_lastSaveTime = now;
    ReportWritten();
    return ticket;
}

bool SaveDataManager::Written(uint64_t ticket) {
    return PreferenceStore::WrittenTicket() >= ticket;
}

void SaveDataManager::ReportWritten() {
    if (m_unconfirmed.empty()) return;
    const uint64_t written = PreferenceStore::WrittenTicket();
    size_t kept = 0;
    // Packs the waiting tickets to the front in place. With 3, 4 and 5 waiting and 4 written, 3
    // and 4 are logged, 5 moves to index 0 and the list is cut to one.
    for (uint64_t ticket : m_unconfirmed) {
        if (ticket <= written)
            eng::Log::Info("saved #" + std::to_string(ticket));
        else
            m_unconfirmed[kept++] = ticket;
    }
    m_unconfirmed.resize(kept);
}

// Saves at once when the interval allows; otherwise the flag stays set for a later Tick, so
// several requests can end in one write.
void SaveDataManager::RequestSave(double now) {
    m_saveRequested = true;
    Tick(now);
}

void SaveDataManager::Tick(double now) {
    ReportWritten();
    // A milestone does not wait for the interval.
    if (m_milestoneRequested) {
        SaveInBackground(now);
        return;
    }
    if (!m_saveRequested) return;
    // The first save waits for nothing. The last test keeps a clock that went back from blocking
    // saves: with the last save at 100 and now at 40, the difference is -60, yet the save goes
    // ahead.
    if (m_savedOnce && now - m_lastSaveTime < MIN_SAVE_INTERVAL && now >= m_lastSaveTime) return;
    SaveInBackground(now);
}

}  // namespace ZDCore::SaveData
