#pragma once
// The key-value preference store: typed int, float and string values that survive a restart.
//
// Reads and writes touch only memory; a save writes the changed keys to one SQLite file in the data
// folder in a single transaction, so a kill at any moment leaves either the previous or the new
// saved state on disk. A file that cannot be read as a store is renamed aside with a time stamp
// (prefs.sqlite.corrupt-YYYYMMDDTHHMMSS), logged as an error and replaced by an empty store.
//
// The game calls it from the main thread only. Writes run on a writer thread of the store's own
// (SaveInBackground): the main thread hands over a copy of the changes and goes on; Poll, once a
// frame, reports the writes that finished. A build without threads writes before returning.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class PreferenceStore {
public:
    // The game's side.

    /// The int under `key`, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    /// The float under `key`, or `defaultValue` when the key is absent or holds another type.
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    /// The string under `key`, or `defaultValue` when the key is absent or holds another type.
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static void SetString(const std::string& key, const std::string& value);
    /// True when `key` holds a value of any type.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes every change since the last save in one transaction. True when nothing is left
    /// unsaved; false (and an error logged) when no store is open or the write failed, the changes
    /// then staying pending for the next Save.
    static bool Save();
    /// Hands every change since the last save to the writer thread and returns at once; the
    /// changes count as saved only when WrittenTicket() reaches the returned ticket. Writes queued
    /// while one runs go to the file together, as one transaction. A write that fails is logged
    /// (by Poll) and its changes are pending again. Returns the ticket of the newest write asked
    /// for (the current one when nothing changed); 0 when no store is open.
    static uint64_t SaveInBackground();
    /// The newest ticket whose write reached the file (as far as Poll has seen).
    static uint64_t WrittenTicket();
    /// Main thread, once a frame (the engine does it): takes in the finished background writes,
    /// calls the written listener after one that reached the file, logs a failed one.
    static void Poll();
    /// Waits for every background write asked for so far, then polls.
    static void Flush();
    /// Every key, in no particular order (debug tools).
    static std::vector<std::string> Keys();

    // The engine's side.

    /// Opens (creating when needed) the store file in `folder`, closing the open one first.
    /// Changes made while no store was open are kept as unsaved changes on top of the file's
    /// values. False when the folder or file cannot be used at all; the store then works in
    /// memory only and Save fails.
    static bool Open(const std::string& folder);
    /// Saves, then closes the file. Values that could not be saved stay pending in memory.
    static void Close();
    static bool IsOpen();
    /// True when there are changes that are not in the file yet (background writes in flight
    /// included).
    static bool HasUnsavedChanges();
    /// Full path of the open store file; empty when none is open.
    static std::string FilePath();
    /// Called after every save that wrote to the file: a platform whose file system only lives in
    /// memory (a browser) copies the folder to its persistent storage there. Empty: nothing.
    static void SetWrittenListener(std::function<void()> listener);

    /// Name of the store file inside the data folder.
    static constexpr const char* FILE_NAME = "prefs.sqlite";
};

}  // namespace eng
