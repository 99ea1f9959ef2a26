#pragma once
#include <map>
#include <set>
#include <string>

#include "game/core/savedata/JsonValue.h"

namespace ZDCore::SaveData {

class SaveDataManager;

/// One group of saved keys, written as one compressed JSON text under its storage key.
class BucketBase {
public:
    static constexpr const char* KEY_VERSION = "version";
    static constexpr const char* KEY_DATA = "data";
    static constexpr const char* KEY_COMPRESSED = "compressed";
    using KeyRegistry = std::map<std::string, BucketBase*>;
    /// A packed bucket that unpacks to more than this is unreadable (a bucket holds kilobytes; a
    /// larger one is damage or a zip bomb).
    static constexpr size_t MAX_UNPACKED_BYTES = size_t{16} << 20;

    virtual ~BucketBase() = default;

    /// Registers the bucket's own keys (a key already owned by another bucket stays there).
    virtual void AddKeys(KeyRegistry& keyBucketDict) { (void)keyBucketDict; }
    virtual void RemoveAnyOldKeys(SaveDataManager& saveDataManager) { (void)saveDataManager; }
    virtual void TransferAnyKeysToAnotherBucket(SaveDataManager& saveDataManager) { (void)saveDataManager; }
    /// The preference-store key the bucket is saved under.
    virtual std::string GetBucketKey() const = 0;
    virtual void ProcessDataFromDisk() {}
    // Server synchronisation hooks; this game keeps its values on the device only.
    virtual void HandleLegacyServerData(const JsonValue& data) { (void)data; }
    virtual void HandleBucketServerData(const JsonValue& data) { (void)data; }
    virtual std::string CutLegacyKey(const std::string& key) const { return key; }
    virtual bool CompareKeysGreater(const JsonValue& a, const JsonValue& b) const { (void)a; (void)b; return false; }

    const JsonValue* Get(const std::string& fullKey) const { return m_data.Find(fullKey); }
    bool Has(const std::string& fullKey) const { return m_data.Find(fullKey) != nullptr; }
    void Set(const std::string& fullKey, JsonValue value);
    /// False (and the changed mark untouched) when the key was absent.
    bool Remove(const std::string& fullKey);
    const JsonValue& Data() const { return m_data; }
    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }

    /// Reads the stored text (the compressed wrapper or a plain JSON object). False, with the bucket
    /// left empty, when the text cannot be read: `why` then says why, or, when null, a warning does.
    bool LoadFromText(const std::string& text, std::string* why = nullptr);
    /// The text to store: the compressed wrapper, or the plain JSON object if packing fails.
    std::string ToStorageText() const;
    void MarkSaved() { m_needsSaveToDisk = false; }

protected:
    static void Register(KeyRegistry& registry, const std::string& key, BucketBase* bucket);
    JsonValue m_data = JsonValue::MakeDictionary();
    std::set<std::string> m_keysToRemove;
    std::set<std::string> m_keysToIgnoreOnServerLoad;
    bool m_needsSaveToDisk = false;
    bool m_recievedRecentServerData = false;
};

}  // namespace ZDCore::SaveData
