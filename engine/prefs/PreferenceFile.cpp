#include "engine/prefs/PreferenceFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Marks the file as ours in the database header ("ZDPF"), so that any other SQLite file found under
// the store's name is recognised as foreign rather than written into.
constexpr int APPLICATION_ID = 0x5A445046;
constexpr int SCHEMA_VERSION = 1;

// The table as SQLite records it in its schema; any other schema is not a store of this version.
constexpr const char* TABLE_SQL =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

constexpr int KIND_INT = 0;
constexpr int KIND_FLOAT = 1;
constexpr int KIND_STRING = 2;
static_assert(std::variant_size_v<PreferenceValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_INT, PreferenceValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_FLOAT, PreferenceValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<KIND_STRING, PreferenceValue>, std::string>);

// A store saved while another process holds the file waits this long before giving up.
constexpr int BUSY_TIMEOUT_MS = 2000;

const char* JOURNAL_SUFFIXES[] = {"-journal", "-wal", "-shm"};

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%S", &utc);
    return text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

// Reads one row's value by its kind; false when the row does not hold a valid value of it.
bool ReadValue(sqlite3_stmt* row, PreferenceValue& out) {
    const int kind = sqlite3_column_int(row, 1);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
    const int type = sqlite3_column_type(row, 2);
    switch (kind) {
        case KIND_INT: {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < INT_MIN || v > INT_MAX) return false;
            out = static_cast<int>(v);
            return true;
        }
        case KIND_FLOAT:
            // SQLite stores a NaN as NULL.
            if (type == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
            out = static_cast<float>(sqlite3_column_double(row, 2));
            return true;
        case KIND_STRING: {
            if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
            const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, 2))
                                                    : sqlite3_column_blob(row, 2);
            const int size = sqlite3_column_bytes(row, 2);
            out = std::string(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(size));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

PreferenceFile::~PreferenceFile() {
    Close();
}

void PreferenceFile::FinalizeStatements() {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_deleteAll);
    m_upsert = m_delete = m_deleteAll = nullptr;
}

void PreferenceFile::Close() {
    FinalizeStatements();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool PreferenceFile::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

PreferenceFile::Outcome PreferenceFile::Classify(int rc) const {
    switch (rc & 0xff) {
        // What the file holds is at fault: it is not a store we can use.
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // our statements are fixed, so only the file's schema can make them fail
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_TOOBIG:
        case SQLITE_FORMAT:
        case SQLITE_RANGE:
        // SQLite reports some damaged schemas as out of memory; with a file this small, damage is far
        // likelier than a real shortage, and the file is kept either way.
        case SQLITE_NOMEM:
            return Outcome::NotAStore;
        // Plain read-only on a file we may write: its header forbids writing (a newer format).
        case SQLITE_READONLY:
            return rc == SQLITE_READONLY && access(m_path.c_str(), W_OK) == 0 ? Outcome::NotAStore
                                                                              : Outcome::Failed;
        // The file may be fine; the machine is not (access, locks, disk).
        default:
            return Outcome::Failed;
    }
}

bool PreferenceFile::Open(const std::string& path, PreferenceMap& values) {
    Close();
    m_path = path;
    values.clear();
    std::string reason;
    Outcome outcome = TryOpen(values, reason);
    if (outcome == Outcome::Ok) return true;
    Close();
    values.clear();
    if (outcome == Outcome::Failed) {
        Log::Error("preference store " + path + " cannot be opened: " + reason);
        return false;
    }
    const std::string moved = MoveAside(path);
    if (moved.empty()) {
        Log::Error("preference store " + path + " is unreadable (" + reason +
                   ") and could not be moved aside; preferences will not be saved");
        return false;
    }
    Log::Error("preference store " + path + " is unreadable (" + reason + "): moved to " + moved +
               ", starting with an empty store");
    outcome = TryOpen(values, reason);
    if (outcome == Outcome::Ok) return true;
    Close();
    values.clear();
    Log::Error("preference store " + path + " cannot be created: " + reason);
    return false;
}

PreferenceFile::Outcome PreferenceFile::TryOpen(PreferenceMap& values, std::string& reason) {
    // No URI flag: the path is always a plain file name.
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return Outcome::Failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);

    auto fail = [&](int code) {
        reason = sqlite3_errmsg(m_db);
        return Classify(code);
    };

    // Rollback journal + FULL sync: a commit is on disk when Save returns, and a torn commit is
    // rolled back from the journal on the next open. This first statement reads the header, so a
    // file that is not a database fails here.
    if ((rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);

    // A new (empty) database gets the table; anything else must be exactly our schema.
    auto readSchema = [&](int& entries, bool& ours) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(m_db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
        entries = 0;
        ours = false;
        while (st && (r = sqlite3_step(st)) == SQLITE_ROW) {
            ++entries;
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            ours = entries == 1 && type && name && sql && std::string(type) == "table" &&
                   std::string(name) == "prefs" && std::string(sql) == TABLE_SQL;
        }
        if (r == SQLITE_DONE) r = SQLITE_OK;
        sqlite3_finalize(st);
        return r;
    };
    int entries = 0;
    bool ours = false;
    if ((rc = readSchema(entries, ours)) != SQLITE_OK) return fail(rc);
    if (entries == 0) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + TABLE_SQL +
                                   "; PRAGMA application_id=" + std::to_string(APPLICATION_ID) +
                                   "; PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) + "; COMMIT;";
        if ((rc = sqlite3_exec(m_db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            const Outcome outcome = fail(rc);
            if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
            // Another process may have created the table meanwhile; the checks below decide.
            if ((rc & 0xff) != SQLITE_ERROR) return outcome;
        }
        if ((rc = readSchema(entries, ours)) != SQLITE_OK) return fail(rc);
    }

    auto pragmaInt = [&](const char* sql, int& out) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (r == SQLITE_OK && (r = sqlite3_step(st)) == SQLITE_ROW) {
            out = sqlite3_column_int(st, 0);
            r = SQLITE_OK;
        }
        sqlite3_finalize(st);
        return r;
    };
    int applicationId = 0;
    int version = 0;
    if ((rc = pragmaInt("PRAGMA application_id", applicationId)) != SQLITE_OK) return fail(rc);
    if ((rc = pragmaInt("PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if (applicationId != APPLICATION_ID) {
        reason = "not a preference store (application id " + std::to_string(applicationId) + ")";
        return Outcome::NotAStore;
    }
    if (version != SCHEMA_VERSION) {
        reason = "unknown store version " + std::to_string(version);
        return Outcome::NotAStore;
    }
    if (!ours) {
        reason = "unexpected schema";
        return Outcome::NotAStore;
    }

    // Damage inside the file (a torn copy, a truncated file) shows only here or on a later read.
    {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        std::string result;
        if (rc == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            result = text ? text : "";
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return fail(rc);
        if (result != "ok") {
            for (char& c : result)
                if (c == '\n') c = ' ';
            reason = "integrity check failed: " + result;
            return Outcome::NotAStore;
        }
    }

    if (Outcome outcome = Load(values, reason); outcome != Outcome::Ok) return outcome;

    // SQLite reads a file whose header asks for a newer writer but refuses to write it: found now
    // rather than at every later Save.
    {
        unsigned char header[20] = {};
        std::ifstream in(m_path, std::ios::binary);
        in.read(reinterpret_cast<char*>(header), sizeof(header));
        if (in && header[18] > 2) {
            reason = "file format version " + std::to_string(header[18]) + " cannot be written";
            return Outcome::NotAStore;
        }
    }

    const char* upsert =
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    if ((rc = sqlite3_prepare_v2(m_db, upsert, -1, &m_upsert, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &m_delete, nullptr)) !=
        SQLITE_OK)
        return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, "DELETE FROM prefs", -1, &m_deleteAll, nullptr)) != SQLITE_OK)
        return fail(rc);
    return Outcome::Ok;
}

PreferenceFile::Outcome PreferenceFile::Load(PreferenceMap& values, std::string& reason) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    int skipped = 0;
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        PreferenceValue value;
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || !ReadValue(st, value)) {
            ++skipped;
            continue;
        }
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        values[std::string(key, static_cast<size_t>(sqlite3_column_bytes(st, 0)))] = std::move(value);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(m_db);
        return Classify(rc);
    }
    // Rows this version cannot read stay in the file untouched unless the key is written again.
    if (skipped > 0)
        Log::Warning("preference store " + m_path + ": " + std::to_string(skipped) +
                     " unreadable entries ignored");
    return Outcome::Ok;
}

bool PreferenceFile::Write(bool clearAll, const std::vector<Change>& changes, std::string* error) {
    if (!m_db) {
        if (error) *error = "no file open";
        else Log::Error("preference store: no file open");
        return false;
    }
    auto step = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    };
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && clearAll) ok = step(m_deleteAll);
    for (size_t i = 0; ok && i < changes.size(); ++i) {
        const std::string& key = *changes[i].first;
        const PreferenceValue* value = changes[i].second;
        if (!value) {
            ok = sqlite3_bind_text64(m_delete, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
                     SQLITE_OK &&
                 step(m_delete);
            continue;
        }
        int rc = sqlite3_bind_text64(m_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(m_upsert, 2, static_cast<int>(value->index()));
        if (rc == SQLITE_OK) {
            if (const int* i32 = std::get_if<int>(value)) {
                rc = sqlite3_bind_int(m_upsert, 3, *i32);
            } else if (const float* f = std::get_if<float>(value)) {
                rc = sqlite3_bind_double(m_upsert, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(*value);
                rc = sqlite3_bind_text64(m_upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        ok = rc == SQLITE_OK && step(m_upsert);
        if (!ok) sqlite3_clear_bindings(m_upsert);
    }
    if (ok) ok = Exec("COMMIT");
    if (ok) return true;
    const std::string why = sqlite3_errmsg(m_db);
    if (!sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
    if (error) *error = why;
    else Log::Error("preference store " + m_path + ": save failed: " + why);
    return false;
}

std::string PreferenceFile::MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : JOURNAL_SUFFIXES)
            if (Exists(name + suffix)) return true;
        return false;
    };
    std::string target = base;
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    // Journals go with their database: a journal left under the old name would be rolled back into
    // the new store.
    std::vector<const char*> moved;
    auto undo = [&] {
        for (const char* suffix : moved) Rename(target + suffix, path + suffix);
    };
    for (const char* suffix : JOURNAL_SUFFIXES) {
        if (!Exists(path + suffix)) continue;
        if (!Rename(path + suffix, target + suffix)) {
            undo();
            return std::string();
        }
        moved.push_back(suffix);
    }
    if (!Rename(path, target)) {
        undo();
        return std::string();
    }
    return target;
}

}  // namespace eng
