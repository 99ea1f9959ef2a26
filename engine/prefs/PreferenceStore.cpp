#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ZD_PREFS_INLINE_WRITES 1
#else
#include <pthread.h>

#include <thread>
#endif

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceFile.h"

namespace eng {

namespace {

// One save's changes, copied out of the store for the writer: a value, or none for a delete.
struct Batch {
    uint64_t ticket = 0;
    bool clearAll = false;
    std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes;  // each key once
};

// A write the writer finished: on failure, the batch comes back to be made pending again.
struct Finished {
    uint64_t ticket = 0;
    bool ok = false;
    std::string error;
    Batch batch;
};

// Merges the batches queued while a write ran into one transaction, later values winning.
Batch Merge(std::deque<Batch>& queued) {
    if (queued.size() == 1) {
        Batch only = std::move(queued.front());
        queued.clear();
        return only;
    }
    Batch merged;
    std::unordered_map<std::string, size_t> index;  // key -> its place in merged.changes
    for (Batch& b : queued) {
        if (b.clearAll) {
            merged.changes.clear();
            index.clear();
            merged.clearAll = true;
        }
        for (auto& change : b.changes) {
            auto [it, added] = index.emplace(change.first, merged.changes.size());
            if (added)
                merged.changes.push_back(std::move(change));
            else
                merged.changes[it->second].second = std::move(change.second);
        }
        merged.ticket = b.ticket;
    }
    queued.clear();
    return merged;
}

Finished WriteBatch(PreferenceFile& file, Batch batch) {
    std::vector<PreferenceFile::Change> changes;
    changes.reserve(batch.changes.size());
    for (const auto& [key, value] : batch.changes) changes.emplace_back(&key, value ? &*value : nullptr);
    Finished done;
    done.ticket = batch.ticket;
    done.ok = file.Write(batch.clearAll, changes, &done.error);
    if (!done.ok) done.batch = std::move(batch);
    return done;
}

// The writer: one thread that takes the queued batches, writes them and hands back the outcome.
// Only it touches the file while a batch is queued or being written. Started by the first
// background save, it lives as long as the process (stores are opened and closed many times in
// tests and tools; a thread each time would cost more than the writes).
struct Writer {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Batch> queue;
    std::vector<Finished> done;
    bool busy = false;
    bool stop = false;
#ifndef ZD_PREFS_INLINE_WRITES
    std::thread thread;
#endif
};

// The store is the file's values plus the changes not saved yet. `dirty` names every key set or
// deleted since the last save (deleted = absent from `values`); `clearAll` says the file's table
// is to be emptied first. Tickets: `issued` is the newest background write asked for, `finished`
// the newest that came back, `written` the newest that reached the file.
struct StoreState {
    ~StoreState();
    PreferenceFile file;
    PreferenceMap values;
    std::unordered_set<std::string> dirty;
    bool clearAll = false;
    std::function<void()> written;
    std::unique_ptr<Writer> writer;
    uint64_t issued = 0;
    uint64_t finished = 0;
    uint64_t writtenTicket = 0;
};

StoreState& State() {
    static StoreState state;
    return state;
}

void StopWriter(StoreState& s) {
    if (!s.writer) return;
#ifndef ZD_PREFS_INLINE_WRITES
    {
        std::lock_guard<std::mutex> lock(s.writer->mutex);
        s.writer->stop = true;
    }
    s.writer->wake.notify_all();
    if (s.writer->thread.joinable()) s.writer->thread.join();
#endif
    s.writer.reset();
}

StoreState::~StoreState() {
    // A process that ends without closing the store still finishes the write in progress.
    StopWriter(*this);
}

#ifndef ZD_PREFS_INLINE_WRITES
void WriterLoop(Writer* w, PreferenceFile* file) {
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
        w->wake.wait(lock, [w] { return w->stop || !w->queue.empty(); });
        if (w->queue.empty()) return;  // stopping, and nothing left to write
        Batch batch = Merge(w->queue);
        w->busy = true;
        lock.unlock();
        Finished done = WriteBatch(*file, std::move(batch));
        lock.lock();
        w->done.push_back(std::move(done));
        w->busy = false;
        w->idle.notify_all();
    }
}

// A child made by fork has no writer thread: it forgets the parent's (whose lock may be held) and
// starts its own when it first saves.
void ForgetWriterInChild() {
    (void)State().writer.release();
}
#endif

Writer& EnsureWriter(StoreState& s) {
    if (!s.writer) {
        s.writer = std::make_unique<Writer>();
#ifndef ZD_PREFS_INLINE_WRITES
        static const bool atFork = pthread_atfork(nullptr, nullptr, &ForgetWriterInChild) == 0;
        (void)atFork;
        s.writer->thread = std::thread(&WriterLoop, s.writer.get(), &s.file);
#endif
    }
    return *s.writer;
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
    if (!HasUnsavedChanges()) return true;
    if (SaveInBackground() == 0) return false;
    Flush();
    return !HasUnsavedChanges();
}

uint64_t PreferenceStore::SaveInBackground() {
    StoreState& s = State();
    if (!s.clearAll && s.dirty.empty()) return s.file.IsOpen() ? s.issued : 0;
    if (!s.file.IsOpen()) {
        Log::Error("preference store: no store open, " + std::to_string(s.dirty.size()) +
                   " changed keys not saved");
        return 0;
    }
    Batch batch;
    batch.ticket = ++s.issued;
    batch.clearAll = s.clearAll;
    batch.changes.reserve(s.dirty.size());
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        batch.changes.emplace_back(key, it == s.values.end() ? std::nullopt : std::optional<PreferenceValue>(it->second));
    }
    s.dirty.clear();
    s.clearAll = false;
    Writer& w = EnsureWriter(s);
#ifdef ZD_PREFS_INLINE_WRITES
    w.done.push_back(WriteBatch(s.file, std::move(batch)));
    Poll();
#else
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.queue.push_back(std::move(batch));
    }
    w.wake.notify_one();
#endif
    return s.issued;
}

uint64_t PreferenceStore::WrittenTicket() {
    return State().writtenTicket;
}

void PreferenceStore::Poll() {
    StoreState& s = State();
    if (!s.writer) return;
    std::vector<Finished> done;
    {
        std::lock_guard<std::mutex> lock(s.writer->mutex);
        done.swap(s.writer->done);
    }
    bool wrote = false;
    for (Finished& f : done) {
        s.finished = std::max(s.finished, f.ticket);
        if (f.ok) {
            s.writtenTicket = std::max(s.writtenTicket, f.ticket);
            wrote = true;
            continue;
        }
        Log::Error("preference store " + s.file.Path() + ": save failed: " + f.error);
        // Pending again; the values in memory are the newest, so only the keys are marked.
        if (f.batch.clearAll) {
            s.clearAll = true;
            for (const auto& entry : s.values) s.dirty.insert(entry.first);
        }
        for (const auto& entry : f.batch.changes) s.dirty.insert(entry.first);
    }
    if (wrote && s.written) s.written();
}

void PreferenceStore::Flush() {
    StoreState& s = State();
    if (!s.writer) return;
#ifndef ZD_PREFS_INLINE_WRITES
    {
        std::unique_lock<std::mutex> lock(s.writer->mutex);
        s.writer->idle.wait(lock, [&] { return s.writer->queue.empty() && !s.writer->busy; });
    }
#endif
    Poll();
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
    Save();  // waits for the writer, which then idles until a store is open again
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
    return s.clearAll || !s.dirty.empty() || s.finished < s.issued;
}

std::string PreferenceStore::FilePath() {
    const StoreState& s = State();
    return s.file.IsOpen() ? s.file.Path() : std::string();
}

}  // namespace eng
