#include "engine/prefs/PreferenceStore.h"

#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceFile.h"

namespace eng {

namespace {

// The store is the file's values plus the changes not saved yet. `dirty` names every key set or
// deleted since the last save (deleted = absent from `values`); `clearAll` says the file's table
// is to be emptied first.
struct StoreState {
    PreferenceFile file;
    PreferenceMap values;
    std::unordered_set<std::string> dirty;
    bool clearAll = false;
    std::function<void()> written;
};

StoreState& State() {
    static StoreState state;
    return state;
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    const StoreState& s = State();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

template <typename T>
void Set(const std::string& key, T value) {
    StoreState& s = State();
    s.values[key] = std::move(value);
    s.dirty.insert(key);
}

}  // namespace

int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void PreferenceStore::SetInt(const std::string& key, int value) {
    Set<int>(key, value);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Set<float>(key, value);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set<std::string>(key, value);
}

bool PreferenceStore::HasKey(const std::string& key) {
    return State().values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    StoreState& s = State();
    const bool present = s.values.erase(key) != 0;
    // With no file open the key may still exist in the store opened later, so the delete is kept.
    if (present || !s.file.IsOpen()) s.dirty.insert(key);
}

void PreferenceStore::DeleteAll() {
    StoreState& s = State();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

std::vector<std::string> PreferenceStore::Keys() {
    std::vector<std::string> keys;
    keys.reserve(State().values.size());
    for (const auto& entry : State().values) keys.push_back(entry.first);
    return keys;
}

bool PreferenceStore::Save() {
    StoreState& s = State();
    if (!HasUnsavedChanges()) return true;
    if (!s.file.IsOpen()) {
        Log::Error("preference store: no store open, " + std::to_string(s.dirty.size()) +
                   " changed keys not saved");
        return false;
    }
    std::vector<PreferenceFile::Change> changes;
    changes.reserve(s.dirty.size());
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        changes.emplace_back(&key, it == s.values.end() ? nullptr : &it->second);
    }
    if (!s.file.Write(s.clearAll, changes)) return false;
    s.dirty.clear();
    s.clearAll = false;
    if (s.written) s.written();
    return true;
}

void PreferenceStore::SetWrittenListener(std::function<void()> listener) { State().written = std::move(listener); }

bool PreferenceStore::Open(const std::string& folder) {
    StoreState& s = State();
    if (s.file.IsOpen()) Close();

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Absolute, so that the name can never read as an SQLite URI.
    const std::filesystem::path dir = std::filesystem::absolute(folder, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        Log::Error("preference store: data folder " + folder + " cannot be used" +
                   (ec ? ": " + ec.message() : std::string()));
        return false;
    }
    PreferenceMap loaded;
    if (!s.file.Open((dir / FILE_NAME).string(), loaded)) return false;

    // Changes made while no store was open go on top of what the file holds.
    if (s.clearAll) loaded.clear();
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        if (it == s.values.end())
            loaded.erase(key);
        else
            loaded[key] = std::move(it->second);
    }
    s.values = std::move(loaded);
    return true;
}

void PreferenceStore::Close() {
    StoreState& s = State();
    if (!s.file.IsOpen()) return;
    Save();
    s.file.Close();
    // Only what could not be saved stays in memory, to be applied to the next store opened.
    for (auto it = s.values.begin(); it != s.values.end();) {
        if (s.dirty.count(it->first))
            ++it;
        else
            it = s.values.erase(it);
    }
}

bool PreferenceStore::IsOpen() {
    return State().file.IsOpen();
}

bool PreferenceStore::HasUnsavedChanges() {
    const StoreState& s = State();
    return s.clearAll || !s.dirty.empty();
}

std::string PreferenceStore::FilePath() {
    const StoreState& s = State();
    return s.file.IsOpen() ? s.file.Path() : std::string();
}

}  // namespace eng
