/*
 * Checks the key-value store end to end: typed values go in through static calls, reach a SQLite
 * file on save or close, and must come back unchanged after a reopen. The store is process-wide
 * state that outlives a single test, so the fixture gives each of its tests a new folder and an
 * emptied store, and the engine tests rely on the engine to open and close it. Many tests follow
 * the same path: stage changes, save or reopen, then compare what is read back. The failure tests
 * close the store first, alter its file or folder with plain writes or raw SQL, then check what
 * the next open loads, logs and renames.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the XXXXXX inside the string's own buffer, so the string that served as the
// pattern is returned as the path of the created folder.
std::string MakeTempDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "zdprefs-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return pattern;
}

// Binary mode keeps the bytes exact for the comparisons with moved files. A file that can't be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// caller opens the store on it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files renamed aside in `dir` (name contains ".corrupt-").
std::vector<fs::path> MovedAside(const fs::path& dir) {
    // The order of the result is unspecified, because directory iteration has none; callers with
    // two matches sort them or tell them apart by name length. A journal that was moved along with
    // its database counts as a match of its own.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
}

// Runs SQL through a separate connection, behind the store's back. The message is copied and the
// connection closed before the last assertion, since a failing ASSERT returns at once and would
// skip any cleanup after it.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The store opened on a fresh folder with nothing pending from earlier tests.
class PreferenceStoreTest : public testing::Test {
protected:
    // Changes made while no store is open wait for the next Open, so an earlier test can leave
    // some behind. DeleteAll drops them, and Save writes that out so the test starts with no
    // unsaved changes.
    void SetUp() override {
        m_dir = MakeTempDir();
        ASSERT_TRUE(PreferenceStore::Open(m_dir));
        PreferenceStore::DeleteAll();
        ASSERT_TRUE(PreferenceStore::Save());
    }
    // The store is closed before its folder goes. The error_code overload keeps a failed removal
    // from throwing out of the teardown.
    void TearDown() override {
        PreferenceStore::Close();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Close saves pending changes, so values read after this call have been through the file even
    // when the test never called Save. A failing ASSERT here leaves this helper only; the calling
    // test runs on.
    void Reopen() {
        PreferenceStore::Close();
        ASSERT_TRUE(PreferenceStore::Open(m_dir));
    }
    fs::path StoreFile() const { return fs::path(m_dir) / PreferenceStore::FILE_NAME; }

    std::string m_dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveCloseAndReopen) {
    // The explicit length of 5 keeps the embedded zero byte; built from the literal alone, the
    // string would end after "a". The last two bytes are not valid UTF-8 either.
    const std::string binary("a\0b\xff\xfe", 5);
    const std::string large(1 << 20, 'x');
    // Would break the statement if a key were pasted into SQL text instead of being bound.
    const std::string sqlKey = "'; DROP TABLE prefs; --";
    PreferenceStore::SetInt("min", INT_MIN);
    PreferenceStore::SetInt("max", INT_MAX);
    PreferenceStore::SetFloat("pi", 3.14159274f);
    // The smallest positive float, which any rounding on the way to the file and back could turn
    // into zero.
    PreferenceStore::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PreferenceStore::SetFloat("negzero", -0.0f);
    PreferenceStore::SetFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite turns a NaN bound as a floating-point value into NULL, so this one does not survive
    // by itself the way other floats do.
    PreferenceStore::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PreferenceStore::SetString("empty", "");
    PreferenceStore::SetString("binary", binary);
    PreferenceStore::SetString("utf8 ключ", "значение ✓");
    PreferenceStore::SetString("large", large);
    PreferenceStore::SetString(sqlKey, "kept");
    PreferenceStore::SetString("", "empty key");
    PreferenceStore::SetString("retyped", "was a string");
    // A second set under the same key replaces both the value and its kind; the old string must
    // not be readable after the reopen.
    PreferenceStore::SetInt("retyped", 7);
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
    Reopen();

    EXPECT_EQ(PreferenceStore::GetInt("min"), INT_MIN);
    EXPECT_EQ(PreferenceStore::GetInt("max"), INT_MAX);
    EXPECT_EQ(PreferenceStore::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(PreferenceStore::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.0f compares equal to 0.0f, so the sign bit is tested instead. The positive default makes
    // a missing key fail the check.
    EXPECT_TRUE(std::signbit(PreferenceStore::GetFloat("negzero", 1.0f)));
    EXPECT_EQ(PreferenceStore::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(PreferenceStore::GetFloat("nan")));
    // HasKey and the non-empty default tell a stored empty string from an absent key.
    EXPECT_TRUE(PreferenceStore::HasKey("empty"));
    EXPECT_EQ(PreferenceStore::GetString("empty", "default"), "");
    EXPECT_EQ(PreferenceStore::GetString("binary"), binary);
    EXPECT_EQ(PreferenceStore::GetString("utf8 ключ"), "значение ✓");
    EXPECT_EQ(PreferenceStore::GetString("large"), large);
    EXPECT_EQ(PreferenceStore::GetString(sqlKey), "kept");
    EXPECT_EQ(PreferenceStore::GetString(""), "empty key");
    EXPECT_EQ(PreferenceStore::GetInt("retyped"), 7);
    EXPECT_EQ(PreferenceStore::GetString("retyped", "none"), "none");
    // Fifteen set calls but fourteen keys, because "retyped" was set twice. The empty key counts
    // as one.
    EXPECT_EQ(PreferenceStore::Keys().size(), 14u);
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, ValuesStayInMemoryUntilSave) {
    PreferenceStore::SetInt("score", 5);
    EXPECT_EQ(PreferenceStore::GetInt("score"), 5);

    // A second reader of the file sees only what was saved.
    auto onDisk = [&] {
        // Each call loads the file into a new map, so the result shows what is on disk at that
        // moment and nothing from the store's memory.
        PreferenceFile reader;
        PreferenceMap values;
        EXPECT_TRUE(reader.Open(StoreFile().string(), values));
        return values;
    };
    EXPECT_EQ(onDisk().count("score"), 0u);
    ASSERT_TRUE(PreferenceStore::Save());
    // at and get throw if the key is missing or holds another kind, so this line checks the stored
    // kind as well as the value.
    EXPECT_EQ(std::get<int>(onDisk().at("score")), 5);

    PreferenceStore::SetInt("score", 6);
    EXPECT_EQ(std::get<int>(onDisk().at("score")), 5);
}

TEST_F(PreferenceStoreTest, WrongTypeReadsReturnTheDefault) {
    PreferenceStore::SetInt("i", 3);
    PreferenceStore::SetFloat("f", 2.5f);
    PreferenceStore::SetString("s", "12");
    ASSERT_TRUE(PreferenceStore::Save());
    Reopen();  // the kinds must survive the file too

    // No conversion takes place between kinds: the int 3 is not widened to a float, and further
    // down the string "12" is not parsed as a number.
    EXPECT_EQ(PreferenceStore::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PreferenceStore::GetString("i", "d"), "d");
    EXPECT_EQ(PreferenceStore::GetInt("f", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("f", "d"), "d");
    EXPECT_EQ(PreferenceStore::GetInt("s", -1), -1);
    EXPECT_EQ(PreferenceStore::GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(PreferenceStore::GetInt("absent", 42), 42);
    EXPECT_EQ(PreferenceStore::GetInt("absent"), 0);
    // A read of the wrong kind leaves the stored value in place, and HasKey answers regardless of
    // kind.
    for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(PreferenceStore::HasKey(key)) << key;
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllPersistAfterSave) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", 2);
    PreferenceStore::SetInt("c", 3);
    ASSERT_TRUE(PreferenceStore::Save());

    PreferenceStore::DeleteKey("a");
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    ASSERT_TRUE(PreferenceStore::Save());
    // Deleting what is not there changes nothing.
    PreferenceStore::DeleteKey("never");
    // This holds only because the Save just before left nothing pending.
    EXPECT_FALSE(PreferenceStore::HasUnsavedChanges());
    Reopen();
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    EXPECT_EQ(PreferenceStore::GetInt("b"), 2);

    // DeleteAll, then new values in the same save: only the new ones remain.
    PreferenceStore::DeleteAll();
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    // "c" is still 3 in the file at this point. The save has to apply the clearing before the new
    // values, or 30 would be wiped along with the old rows.
    PreferenceStore::SetInt("c", 30);
    PreferenceStore::SetInt("d", 4);
    ASSERT_TRUE(PreferenceStore::Save());
    Reopen();
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
    EXPECT_EQ(PreferenceStore::GetInt("c"), 30);
    EXPECT_EQ(PreferenceStore::GetInt("d"), 4);
    EXPECT_EQ(PreferenceStore::Keys().size(), 2u);

    // DeleteAll alone empties the file.
    PreferenceStore::DeleteAll();
    ASSERT_TRUE(PreferenceStore::Save());
    Reopen();
    EXPECT_TRUE(PreferenceStore::Keys().empty());
}

TEST_F(PreferenceStoreTest, ChangesWithoutAnOpenStoreWaitForTheNextOpen) {
    PreferenceStore::SetInt("kept", 1);
    PreferenceStore::SetInt("deleted", 2);
    PreferenceStore::SetInt("replaced", 3);
    // Close writes the three values, so the file now holds 1, 2 and 3 for the later changes to be
    // merged with.
    PreferenceStore::Close();
    EXPECT_FALSE(PreferenceStore::IsOpen());
    EXPECT_EQ(PreferenceStore::FilePath(), "");

    PreferenceStore::SetInt("replaced", 30);
    PreferenceStore::DeleteKey("deleted");
    {
        LogCapture capture;
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_EQ(capture.Count(LogType::Error), 1);
    }
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());

    // Open loads the file and then applies the waiting changes over it: "kept" comes from the
    // file, "deleted" is removed again, and "replaced" is 30 rather than the saved 3.
    ASSERT_TRUE(PreferenceStore::Open(m_dir));
    EXPECT_EQ(PreferenceStore::FilePath(), fs::absolute(StoreFile()).string());
    EXPECT_EQ(PreferenceStore::GetInt("kept"), 1);
    EXPECT_FALSE(PreferenceStore::HasKey("deleted"));
    EXPECT_EQ(PreferenceStore::GetInt("replaced"), 30);
    // Merging does not write. The changes remain unsaved until the next Save or Close.
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    Reopen();  // Close saved them
    EXPECT_FALSE(PreferenceStore::HasKey("deleted"));
    EXPECT_EQ(PreferenceStore::GetInt("replaced"), 30);
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsTheChangesForTheNextSave) {
    PreferenceStore::SetInt("before", 1);
    ASSERT_TRUE(PreferenceStore::Save());

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until its first statement
    // needed it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One set and one delete are pending, so the retry has to prove that both kinds of change
    // outlive a failed save.
    PreferenceStore::SetInt("after", 2);
    PreferenceStore::DeleteKey("before");
    {
        LogCapture capture;
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_TRUE(capture.Contains("save failed"));
    }
    EXPECT_TRUE(PreferenceStore::HasUnsavedChanges());
    EXPECT_EQ(PreferenceStore::GetInt("after"), 2);
    // The lock must be released before the next Save, which would otherwise fail in the same way.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(PreferenceStore::Save());
    Reopen();
    EXPECT_EQ(PreferenceStore::GetInt("after"), 2);
    EXPECT_FALSE(PreferenceStore::HasKey("before"));
}

// Each way a store file can be unusable: the store opens empty, the old bytes sit untouched under
// a time-stamped name, an error is logged, and the new store saves normally.
struct DamageCase {
    const char* name;
    // Receives the path of a valid, closed store file and spoils it in place. The lambdas capture
    // nothing, so they convert to this plain function pointer.
    void (*damage)(const fs::path& file);
};

// The cases range from bytes that are no database at all, through databases with damaged content,
// to sound SQLite files that are not this store's. The 60-byte cut falls inside SQLite's 100-byte
// file header.
const DamageCase DAMAGE_CASES[] = {
    {"garbage", [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "not a database"); }},
    {"truncated header", [](const fs::path& f) { WriteFile(f, ReadFile(f).substr(0, 60)); }},
    {"truncated pages",
     [](const fs::path& f) {
         // Half the file keeps the header intact, but the pages it accounts for are no longer all
         // there.
         const std::string bytes = ReadFile(f);
         WriteFile(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"damaged page",
     [](const fs::path& f) {
         std::string bytes = ReadFile(f);
         // With 4096-byte pages this overwrites bytes 4104 to 4295, 192 bytes of the second page.
         // The first page, with the file header, stays whole, so the damage shows only once the
         // second page is examined. The size check keeps a shorter file from being overrun.
         for (size_t i = 4096 + 8; i < 4096 + 200 && i < bytes.size(); ++i) bytes[i] = '\xee';
         WriteFile(f, bytes);
     }},
    {"foreign database",
     [](const fs::path& f) {
         // Without the removal, Sql would open the existing store and merely add a table to it.
         fs::remove(f);
         Sql(f, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)");
     }},
    {"other schema", [](const fs::path& f) { Sql(f, "CREATE TABLE extra(y)"); }},
    {"newer version", [](const fs::path& f) { Sql(f, "PRAGMA user_version = 99"); }},
    {"header forbids writing",
     [](const fs::path& f) {
         std::string bytes = ReadFile(f);
         // SQLite treats a file whose write version is above 2 as read-only. The content can still
         // be read, so the store has to notice that it could never save.
         bytes[18] = 3;  // file format write version
         WriteFile(f, bytes);
     }},
};

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndReplacedByAnEmptyStore) {
    for (const DamageCase& c : DAMAGE_CASES) {
        SCOPED_TRACE(c.name);
        // A store big enough to span several pages.
        PreferenceStore::DeleteAll();
        // The values alone take 400 * 40 = 16000 bytes, enough for the cases that cut the file or
        // spoil its second page.
        for (int i = 0; i < 400; ++i)
            PreferenceStore::SetString("key" + std::to_string(i), std::string(40, 'v'));
        ASSERT_TRUE(PreferenceStore::Save());
        // Closing first puts everything in the file and ends the connection, so the damage is done
        // to a complete file that nobody has open.
        PreferenceStore::Close();
        c.damage(StoreFile());
        // Taken after the damage, because the file moved aside must match the spoiled bytes and
        // not the original ones.
        const std::string damaged = ReadFile(StoreFile());

        LogCapture capture;
        ASSERT_TRUE(PreferenceStore::Open(m_dir));
        EXPECT_TRUE(PreferenceStore::Keys().empty());
        EXPECT_EQ(capture.Count(LogType::Error), 1);
        EXPECT_TRUE(capture.Contains("moved to"));
        const auto moved = MovedAside(m_dir);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadFile(moved[0]), damaged);

        PreferenceStore::SetInt("fresh", 1);
        // Saves "fresh" into the replacement file and loads it again. The capture is still
        // running, so the error count staying at 1 shows that the second open found nothing wrong.
        Reopen();
        EXPECT_EQ(PreferenceStore::GetInt("fresh"), 1);
        EXPECT_EQ(capture.Count(LogType::Error), 1);
        // The next case expects exactly one moved file, so this one's must go.
        for (const auto& m : moved) fs::remove(m);
    }
}

TEST_F(PreferenceStoreTest, JournalMovesAsideWithItsDatabase) {
    // A log file left next to the old database must not be replayed into the new one.
    PreferenceStore::Close();
    const std::string garbage(8192, 'g');
    WriteFile(StoreFile(), garbage);
    WriteFile(StoreFile().string() + "-journal", std::string(600, '\0') + "journal bytes");
    ASSERT_TRUE(PreferenceStore::Open(m_dir));
    const auto moved = MovedAside(m_dir);
    ASSERT_EQ(moved.size(), 2u);
    // The journal's name is the database's new name plus "-journal", so the shorter path is the
    // database whichever order the folder listing gives.
    const fs::path db = moved[0].string().size() < moved[1].string().size() ? moved[0] : moved[1];
    EXPECT_EQ(ReadFile(db), garbage);
    EXPECT_EQ(ReadFile(db.string() + "-journal"), std::string(600, '\0') + "journal bytes");
    EXPECT_FALSE(fs::exists(StoreFile().string() + "-journal"));
    // The time stamp reads as YYYYMMDDTHHMMSS.
    const std::string name = db.filename().string();
    // 9 is the length of ".corrupt-". What remains must be 15 characters: 8 for the date, the T at
    // index 8, and 6 for the time.
    const std::string stamp = name.substr(name.find(".corrupt-") + 9);
    ASSERT_EQ(stamp.size(), 15u) << name;
    EXPECT_EQ(stamp[8], 'T');
}

TEST_F(PreferenceStoreTest, SecondCorruptionInTheSameSecondGetsItsOwnName) {
    // Both rounds normally fall within one second and so get the same time stamp. The differing
    // contents reveal whether the second move overwrote the first file.
    for (int i = 0; i < 2; ++i) {
        PreferenceStore::Close();
        WriteFile(StoreFile(), "garbage " + std::to_string(i));
        ASSERT_TRUE(PreferenceStore::Open(m_dir));
    }
    std::vector<std::string> contents;
    for (const auto& m : MovedAside(m_dir)) contents.push_back(ReadFile(m));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1"}));
}

TEST_F(PreferenceStoreTest, UnusableFolderOrFileIsNotMovedAside) {
    PreferenceStore::Close();
    // The data folder is a file; then the store's name is taken by a folder.
    const fs::path notAFolder = fs::path(m_dir) / "plain-file";
    WriteFile(notAFolder, "x");
    {
        LogCapture capture;
        EXPECT_FALSE(PreferenceStore::Open(notAFolder.string()));
        EXPECT_EQ(capture.Count(LogType::Error), 1);
    }
    fs::create_directory(fs::path(m_dir) / "sub");
    // A folder under the store's name makes opening fail, but it is not a damaged store, so it
    // must stay where it is.
    fs::create_directory(fs::path(m_dir) / "sub" / PreferenceStore::FILE_NAME);
    {
        LogCapture capture;
        EXPECT_FALSE(PreferenceStore::Open((fs::path(m_dir) / "sub").string()));
        EXPECT_EQ(capture.Count(LogType::Error), 1);
    }
    EXPECT_FALSE(PreferenceStore::IsOpen());
    EXPECT_TRUE(MovedAside(fs::path(m_dir) / "sub").empty());
    EXPECT_TRUE(fs::is_directory(fs::path(m_dir) / "sub" / PreferenceStore::FILE_NAME));

    // The game goes on in memory.
    PreferenceStore::SetInt("k", 1);
    // The value is served from memory with no store open. It is still waiting when the test ends,
    // which is the kind of leftover that SetUp clears.
    EXPECT_EQ(PreferenceStore::GetInt("k"), 1);
}

TEST_F(PreferenceStoreTest, UnreadableRowsAreSkippedAndLeftInTheFile) {
    PreferenceStore::SetInt("good", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    PreferenceStore::Close();
    // The columns are key, kind and value. Kind 9 is unknown, 9999999999 exceeds INT_MAX
    // (2147483647), and the last two rows hold text where their kind calls for a number.
    Sql(StoreFile(),
        "INSERT INTO prefs VALUES('bad kind', 9, 1), ('int out of range', 0, 9999999999), "
        "('int as text', 0, 'x'), ('float as text', 1, 'y')");

    LogCapture capture;
    ASSERT_TRUE(PreferenceStore::Open(m_dir));
    // Four bad rows produce one warning between them, and they do not make the file count as
    // corrupted.
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    EXPECT_TRUE(MovedAside(m_dir).empty());
    EXPECT_EQ(PreferenceStore::Keys(), std::vector<std::string>{"good"});
    // Writing a skipped key again replaces the bad row.
    PreferenceStore::SetInt("bad kind", 2);
    // Close writes the new value over the skipped row, so this load finds a readable int under
    // that key.
    Reopen();
    EXPECT_EQ(PreferenceStore::GetInt("bad kind"), 2);
}

TEST(PreferenceSystemTest, ValuesSurviveAnEngineRestart) {
    const std::string dir = MakeTempDir();
    // The data path is global and starting an engine with its own dataDir changes it, so it is put
    // back at the end for later tests.
    const std::string previousDataPath = Application::PersistentDataPath();
    EngineConfig config;
    config.headless = true;
    config.dataDir = dir;
    {
        // The scope destroys this engine before the next one starts on the same folder.
        Engine engine(config);
        ASSERT_TRUE(PreferenceStore::IsOpen());
        PreferenceStore::SetInt("bestScoreDefault", 1234);
        PreferenceStore::SetString("bucket", "H4sIAAAA");
        engine.Frame(0.02f);
        engine.Shutdown();  // saves at quit
        EXPECT_FALSE(PreferenceStore::IsOpen());
    }
    {
        Engine engine(config);
        EXPECT_EQ(PreferenceStore::GetInt("bestScoreDefault"), 1234);
        EXPECT_EQ(PreferenceStore::GetString("bucket"), "H4sIAAAA");
        PreferenceStore::DeleteAll();
    }
    // The second engine had no explicit Shutdown, so this shows that destroying it closes the
    // store too.
    EXPECT_FALSE(PreferenceStore::IsOpen());
    Application::SetPersistentDataPath(previousDataPath);
    fs::remove_all(dir);
}

TEST(PreferenceSystemTest, EngineStartsOverACorruptedStoreAndMovesItAside) {
    const std::string dir = MakeTempDir();
    const std::string previousDataPath = Application::PersistentDataPath();
    const std::string garbage = "not a database, just bytes that happen to sit where the store goes";
    WriteFile(fs::path(dir) / PreferenceStore::FILE_NAME, garbage);
    EngineConfig config;
    config.headless = true;
    config.dataDir = dir;
    {
        // Declared before the engine so that it catches what is logged during start-up, when the
        // store is opened.
        LogCapture capture;
        Engine engine(config);
        EXPECT_TRUE(PreferenceStore::IsOpen());
        EXPECT_TRUE(PreferenceStore::Keys().empty());
        // The damaged store accounts for the single error, so the rest of the engine's start must
        // log none.
        EXPECT_EQ(capture.Count(LogType::Error), 1);
        const auto moved = MovedAside(dir);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadFile(moved[0]), garbage) << "the damaged file is kept as it was";
        PreferenceStore::SetInt("afterRecovery", 7);
        engine.Frame(0.02f);
        engine.Shutdown();
    }
    {
        Engine engine(config);
        EXPECT_EQ(PreferenceStore::GetInt("afterRecovery"), 7) << "the replacement store works";
        PreferenceStore::DeleteAll();
    }
    Application::SetPersistentDataPath(previousDataPath);
    fs::remove_all(dir);
}

}  // namespace
