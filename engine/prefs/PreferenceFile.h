#pragma once
// The SQLite file behind the preference store: one table of (key, kind, value) rows.
//
// Durability: rollback journal with synchronous=FULL, and every write is one transaction, so after
// a kill or a power cut the file holds either the previous or the new committed state (a journal
// left behind by a kill is rolled back by the next open).
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

/// A stored value; the variant's index is the kind written to the file (0 int, 1 float, 2 string).
using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceMap = std::unordered_map<std::string, PreferenceValue>;

class PreferenceFile {
public:
    /// One change to write: the new value, or null to delete the key. Transient: points into the
    /// caller's containers.
    using Change = std::pair<const std::string*, const PreferenceValue*>;

    PreferenceFile() = default;
    ~PreferenceFile();
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    /// Opens or creates `path` and reads every value into `values` (cleared first). A file that is
    /// not a preference store (not a database, another schema, failed integrity check) is renamed
    /// aside, logged as an error, and an empty store is created in its place. False when the file
    /// cannot be used at all (no access, locked, disk error): nothing is renamed then.
    bool Open(const std::string& path, PreferenceMap& values);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& Path() const { return m_path; }

    /// Writes the changes in one transaction, emptying the table first when `clearAll` is set.
    /// On failure the transaction is rolled back, the file keeps its previous state and the
    /// error is logged, or put in `error` when one is given (a writer thread logs nothing).
    bool Write(bool clearAll, const std::vector<Change>& changes, std::string* error = nullptr);

    /// Renames `path` (and its journal files) to `path.corrupt-YYYYMMDDTHHMMSS` (UTC), adding a
    /// counter when that name is taken. Returns the new name, or empty when the rename failed.
    static std::string MoveAside(const std::string& path);

private:
    enum class Outcome { Ok, NotAStore, Failed };

    Outcome TryOpen(PreferenceMap& values, std::string& reason);
    Outcome Classify(int rc) const;
    Outcome Load(PreferenceMap& values, std::string& reason);
    bool Exec(const char* sql);
    void FinalizeStatements();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::string m_path;
};

}  // namespace eng
