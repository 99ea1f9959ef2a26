/*
 * Checks saved values from the typed accessors down to the compressed text in the preference
 * store, along with damaged input, save timing and the JSON number rules. SavedGame builds the
 * store and services over a folder; ending one and building another on the same folder acts as a
 * restart. Tests that plant or inspect raw rows open a bare TestEngine there instead, so no bucket
 * touches the text first. Each block ends one before the next opens, because the umbrella and the
 * preference store are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "engine/base/Compression.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/Buckets.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "harness/TestEngine.h"

using namespace ZDCore;
using namespace ZDCore::SaveData;

namespace {

// The store as the boot component sets it up, over one data folder; a new fixture on the same folder
// is a restart of the game.
class SavedGame {
public:
    // The engine is built first, on the given folder, so the preferences are open when the store
    // reads its buckets. Load errors are therefore logged during construction, and a capture must
    // exist before the object does.
    explicit SavedGame(const std::string& dir) : engine(0.02f, false, dir) {
        store.Initialise(&project);
        Umbrella::Instance().InstallCore(std::make_unique<CoreService>(&store));
        Umbrella::Instance().InstallAnalytics(std::make_unique<AnalyticsService>(dir));
        Umbrella::Instance().InstallGameCore(std::make_unique<GameCoreService>());
    }
    // Resets the umbrella before the members are destroyed, so the core service never outlasts the
    // store it points at.
    ~SavedGame() { Umbrella::Instance().Reset(); }
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    SaveDataManager store;
};

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override { dir = zdtest::MakeTempDir("zdsave"); }
    // The error_code form does not throw, so a folder that cannot be removed does not disturb the
    // test's result.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(SaveDataTest, ValuesSurviveARestartThroughTheirBuckets) {
    // Lies 12346 below 2^63, where doubles are 1024 apart, so it has no exact double. It survives
    // only if longs are never passed through floating point.
    const int64_t big = std::numeric_limits<int64_t>::max() - 12345;
    {
        SavedGame g(dir);
        EXPECT_EQ(Zandro::GetInt("upgrade_manager_upgrade", 0, "SPEED"), 0) << "fresh install reads the default";
        // The last argument is a subkey: SPEED and MASS under the same key are separate values, as
        // the read of MASS after the restart confirms.
        Zandro::SetInt("upgrade_manager_upgrade", 3, "SPEED");
        Zandro::SetLong("simple_bank_money", big);
        Zandro::SetBool("upgrade_purchased", true, "MASS");
        Zandro::SetFloat("upgrade_decay", 0.25f, "speed");
        Zandro::SetList<std::string>("unlocked_items", {"hat", "cape"}, "cosmetics");
        Zandro::SetInt("not_a_registered_key", 7);
        // The returned value is the new one: the default 0 plus the step of 1.
        EXPECT_EQ(Zandro::IncrementAndSetInt("current_xp", 0, "", 1), 1);
        Zandro::Save();
    }
    SavedGame g(dir);
    EXPECT_EQ(Zandro::GetInt("upgrade_manager_upgrade", 0, "SPEED"), 3);
    EXPECT_EQ(Zandro::GetInt("upgrade_manager_upgrade", 0, "MASS"), 0);
    EXPECT_EQ(Zandro::GetLong("simple_bank_money", 0), big);
    EXPECT_TRUE(Zandro::GetBool("upgrade_purchased", false, "MASS"));
    EXPECT_EQ(Zandro::GetInt("upgrade_purchased", 0, "MASS"), 1) << "a bool reads back as the int 1";
    EXPECT_FLOAT_EQ(Zandro::GetFloat("upgrade_decay", 0.0f, "speed"), 0.25f);
    EXPECT_EQ(Zandro::GetList<std::string>("unlocked_items", "cosmetics"), (std::vector<std::string>{"hat", "cape"}));
    EXPECT_EQ(Zandro::GetInt("not_a_registered_key", -1), -1) << "unregistered keys are not stored";
    EXPECT_EQ(Zandro::GetInt("current_xp", 0), 1);
}

TEST_F(SaveDataTest, OnlyChangedBucketsAreWritten) {
    SavedGame g(dir);
    // This key belongs to the gameplay bucket, so that is the only row the save may create.
    Zandro::SetInt("current_xp", 5);
    g.store.SaveToDisk();
    EXPECT_TRUE(eng::PreferenceStore::HasKey("BUCKET_GAMEPLAYSUBMODULE"));
    EXPECT_FALSE(eng::PreferenceStore::HasKey("BUCKET_GAME_CORE"));
    EXPECT_FALSE(eng::PreferenceStore::HasKey("Audio"));
    // Deleting counts as a change only if something was there; otherwise each such call would
    // cause a needless write.
    Zandro::DeleteKey("current_level");  // absent: the bucket stays unchanged
    EXPECT_FALSE(g.store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
}

TEST_F(SaveDataTest, StoredTextIsTheCompressedWrapper) {
    {
        SavedGame g(dir);
        Zandro::SetLong("simple_bank_money", 5000000000LL);
        Zandro::Save();
    }
    // A bare engine on the same folder shows the row exactly as stored, without a bucket unpacking
    // it.
    zdtest::TestEngine e(0.02f, false, dir);
    std::string text = eng::PreferenceStore::GetString("BUCKET_GAMEPLAYSUBMODULE", "");
    auto wrapper = JsonValue::Parse(text);
    ASSERT_TRUE(wrapper && wrapper->IsDictionary()) << text;
    EXPECT_TRUE(wrapper->Find("version")->IsString());
    EXPECT_TRUE(wrapper->Find("compressed")->AsBool());
    // The layers come off in the reverse of writing: Base64 text, then GZip bytes, then the
    // bucket's JSON.
    auto gz = eng::Base64::Decode(wrapper->Find("data")->AsString());
    ASSERT_TRUE(gz);
    auto json = eng::Compression::GUnzip(*gz);
    ASSERT_TRUE(json);
    // 5000000000 is above the largest 32-bit int, 2147483647, and the long is stored as a quoted
    // string.
    EXPECT_EQ(*json, "{\"simple_bank_money\":\"5000000000\"}");
}

TEST_F(SaveDataTest, ACorruptedBucketStartsEmptyAndTheGameGoesOn) {
    {
        zdtest::TestEngine e(0.02f, false, dir);
        // The wrapper itself is valid JSON; the damage only shows when its data is decoded, unlike
        // the next row, which does not parse at all.
        eng::PreferenceStore::SetString("BUCKET_GAMEPLAYSUBMODULE", "{\"compressed\":true,\"data\":\"!!notbase64\"}");
        eng::PreferenceStore::SetString("BUCKET_GAME_CORE", "{\"progress_manager_level_index\":4");  // cut short
        eng::PreferenceStore::SetString("Audio", "{\"MUSIC_ENABLED\":0}");  // plain JSON object: read as data
        eng::PreferenceStore::Save();
    }
    {
        // Created before the game, since the damaged buckets are reported while it starts.
        eng::LogCapture capture;
        SavedGame g(dir);
        EXPECT_EQ(Zandro::GetInt("current_xp", 9), 9);
        EXPECT_EQ(Zandro::GetInt("progress_manager_level_index", 0), 0);
        EXPECT_FALSE(Zandro::GetBool("MUSIC_ENABLED", true));
        // Once each, naming where the text went.
        EXPECT_EQ(capture.Count(eng::LogType::Error), 2);
        EXPECT_EQ(capture.Count(eng::LogType::Warning), 0);
        EXPECT_TRUE(capture.Contains("bucket BUCKET_GAME_CORE: stored text is not a JSON object; the text is kept as "
                                     "'BUCKET_GAME_CORE.corrupt-"));
        // Writing to both damaged buckets makes the save replace their rows, which is what the
        // copies set aside must outlive.
        Zandro::SetInt("current_xp", 1);
        Zandro::SetInt("progress_manager_level_index", 1);
        Zandro::Save();
        EXPECT_EQ(Zandro::GetInt("current_xp", 0), 1);
    }
    // The damaged texts outlive the save that replaced them, and are not logged again.
    eng::LogCapture capture;
    SavedGame g(dir);
    EXPECT_EQ(capture.Count(eng::LogType::Error), 0);
    std::map<std::string, std::string> aside;
    // The key is cut at its first dot, which leaves the bucket's name, so the test need not know
    // what follows the corrupt marker.
    for (const std::string& k : eng::PreferenceStore::Keys())
        if (k.find(".corrupt-") != std::string::npos) aside[k.substr(0, k.find('.'))] = eng::PreferenceStore::GetString(k);
    // One copy for each damaged bucket; the Audio row was readable and left none.
    EXPECT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside["BUCKET_GAME_CORE"], "{\"progress_manager_level_index\":4");
    EXPECT_EQ(aside["BUCKET_GAMEPLAYSUBMODULE"], "{\"compressed\":true,\"data\":\"!!notbase64\"}");
    EXPECT_EQ(Zandro::GetInt("current_xp", 0), 1);
}

TEST_F(SaveDataTest, ABucketRowOfTheWrongKindIsKeptAsideAndLogged) {
    {
        zdtest::TestEngine e(0.02f, false, dir);
        // Stores the row as a number, where a bucket expects text.
        eng::PreferenceStore::SetInt("BUCKET_GAME_CORE", 42);
        eng::PreferenceStore::Save();
    }
    eng::LogCapture capture;
    SavedGame g(dir);
    EXPECT_EQ(capture.Count(eng::LogType::Error), 1);
    EXPECT_TRUE(capture.Contains("bucket BUCKET_GAME_CORE: the stored row is a number"));
    Zandro::SetInt("progress_manager_level_index", 3);
    Zandro::Save();
    EXPECT_EQ(Zandro::GetInt("progress_manager_level_index", 0), 3);
    int kept = 0;
    // rfind from position 0 tests for a prefix. The comparison adds 1 for each copy whose text is
    // 42, so the number is kept in text form.
    for (const std::string& k : eng::PreferenceStore::Keys())
        if (k.rfind("BUCKET_GAME_CORE.corrupt-", 0) == 0) kept += eng::PreferenceStore::GetString(k) == "42";
    EXPECT_EQ(kept, 1);
}

TEST_F(SaveDataTest, SavedNumbersOutOfRangeAreClampedAndABombIsUnreadable) {
    {
        zdtest::TestEngine e(0.02f, false, dir);
        // Plain JSON bucket texts, as an older or edited file may hold them.
        eng::PreferenceStore::SetString("BUCKET_USE_STATS",
                                        "{\"stats_boot_count\": 1e30, \"stats_session_count\": -1e30, "
                                        "\"stats_boot_count_this_version\": 1.0e999, \"total_number_of_plays\": 3.9}");
        // A packed bucket that unpacks to far more than a bucket could hold.
        std::string big = "{\"current_xp\": 1, \"pad\": \"";
        // The padding alone is one byte over the limit, so the unpacked text must exceed it
        // whatever surrounds it.
        big.append(BucketBase::MAX_UNPACKED_BYTES + 1, ' ');
        big += "\"}";
        auto gz = eng::Compression::GZip(big);
        ASSERT_TRUE(gz);
        // Confirms that the packed row is less than a 500th of its unpacked size, so its stored
        // length gives no hint of the problem.
        ASSERT_LT(gz->size(), big.size() / 500) << "a bomb packs small";
        eng::PreferenceStore::SetString("BUCKET_GAMEPLAYSUBMODULE",
                                        "{\"compressed\":true,\"data\":\"" + eng::Base64::Encode(*gz) + "\"}");
        eng::PreferenceStore::Save();
    }
    {
        eng::LogCapture capture;
        SavedGame g(dir);
        EXPECT_TRUE(capture.Contains("bucket BUCKET_GAMEPLAYSUBMODULE: stored data is not GZip, or unpacks to more than"));
        // The default 7 comes back rather than the 1 in the text, because the whole bucket is
        // dropped and not read in part.
        EXPECT_EQ(Zandro::GetInt("current_xp", 7), 7);
        EXPECT_EQ(Zandro::GetInt("stats_boot_count", 0), std::numeric_limits<int32_t>::max());
        EXPECT_EQ(Zandro::GetInt("stats_session_count", 0), std::numeric_limits<int32_t>::min());
        // 1.0e999 is too large for a floating-point number and becomes infinity. The key still
        // exists, so the result is 0 and not the default -5.
        EXPECT_EQ(Zandro::GetInt("stats_boot_count_this_version", -5), 0) << "infinity reads as 0";
        // The fraction is cut off, not rounded: 3.9 gives 3.
        EXPECT_EQ(Zandro::GetInt("total_number_of_plays", 0), 3);
        // Counting a boot on top of the largest count keeps it there.
        Umbrella::Core()->RecordBoot();
        EXPECT_EQ(Zandro::GetInt("stats_boot_count", 0), std::numeric_limits<int32_t>::max());
        // The same call also counts a session, which starts from the smallest int and so has room
        // to rise by one.
        EXPECT_EQ(Zandro::GetInt("stats_session_count", 0), std::numeric_limits<int32_t>::min() + 1);
    }
    // The same limits tested directly on float values, without a bucket or any parsing in between.
    const JsonValue huge(1e30f), tiny(-1e30f), inf(std::numeric_limits<float>::infinity()),
        nan(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(huge.AsLong(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(tiny.AsLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(inf.AsLong(), 0);
    EXPECT_EQ(nan.AsLong(), 0);
    EXPECT_EQ(huge.AsInt(), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(huge.AsBool());
    EXPECT_FALSE(nan.AsBool());
    // Conversion goes towards zero: -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(JsonValue(-3.9f).AsLong(), -3);
}

// Times are passed in as plain numbers, so the throttling is tested without any real waiting.
TEST_F(SaveDataTest, RequestedSavesAreThrottledAndNoneIsLost) {
    SavedGame g(dir);
    SaveDataManager& store = g.store;
    Zandro::SetInt("current_xp", 1);
    store.RequestSave(100.0);  // the first is written at once
    EXPECT_FALSE(store.HasRequestedSave());
    EXPECT_FALSE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
    Zandro::SetInt("current_xp", 2);
    store.RequestSave(100.5);  // moments later: put off
    store.RequestSave(101.0);
    EXPECT_TRUE(store.HasRequestedSave());
    // 1.9 after the write at 100.0 is still inside the interval, so the change stays in memory.
    store.Tick(101.9);
    EXPECT_TRUE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
    // The interval runs from the last write, not from the later requests, and ends exactly at its
    // limit. Repeated requests therefore cannot keep pushing the write back.
    store.Tick(100.0 + SaveDataManager::MIN_SAVE_INTERVAL);
    EXPECT_FALSE(store.HasRequestedSave());
    EXPECT_FALSE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
    // Waits for the writer thread; until then a bucket can be marked as saved while its text is
    // still on the way to disk.
    eng::PreferenceStore::Flush();  // the write went to the writer thread
    EXPECT_FALSE(eng::PreferenceStore::HasUnsavedChanges());
    // A purchase asks for a save through Zandro::Save; a pause writes a pending one at once.
    Zandro::SetInt("current_xp", 3);
    // The write just made by Tick started a new interval, so this request is put off too.
    store.RequestSave(102.5);
    EXPECT_TRUE(store.HasRequestedSave());
    // A pause does not leave the work to the writer thread: nothing is unsaved when it returns,
    // with no Flush needed.
    store.OnApplicationPause(true);
    EXPECT_FALSE(store.HasRequestedSave());
    EXPECT_FALSE(eng::PreferenceStore::HasUnsavedChanges());
}

// A haul, a purchase and a new level are milestones: written at the frame's end (off the main
// thread) however recent the last save, while other saves keep waiting out the interval.
TEST_F(SaveDataTest, MilestonesAreWrittenAtOnceWhileOtherSavesWaitForTheInterval) {
    uint64_t written = 0;
    {
        SavedGame g(dir);
        SaveDataManager& store = g.store;
        store.RequestSave(100.0);  // the first save: the interval starts
        Zandro::SetInt("current_xp", 5);
        store.RequestSave(100.2);  // no milestone: put off
        store.Tick(100.3);
        EXPECT_TRUE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
        Zandro::SetLong("simple_bank_money", 77);
        // Only marks the request as urgent; the write itself happens in the next Tick.
        Zandro::SaveMilestone();
        EXPECT_TRUE(store.HasRequestedSave());
        // Only 0.4 after the first save. The Tick at 100.3 held back the plain request, so it is
        // the milestone that lets this one through.
        store.Tick(100.4);  // within the interval, written all the same
        EXPECT_FALSE(store.GetBucketByStorageKey("BUCKET_GAMEPLAYSUBMODULE")->NeedsSaveToDisk());
        eng::PreferenceStore::Flush();
        // The ticket of the newest write on disk, which Written must then confirm as done.
        written = eng::PreferenceStore::WrittenTicket();
        EXPECT_TRUE(SaveDataManager::Written(written));
        EXPECT_FALSE(eng::PreferenceStore::HasUnsavedChanges());
        // A kill now: nothing more runs, not even the quit's save.
        eng::PreferenceStore::Close();
    }
    SavedGame again(dir);
    EXPECT_EQ(Zandro::GetLong("simple_bank_money", 0), 77);
    // This value was no milestone, but it shares a bucket with the money, and a bucket is written
    // as a whole.
    EXPECT_EQ(Zandro::GetInt("current_xp", 0), 5);
}

TEST_F(SaveDataTest, OldLevelAndStageKeysMoveAndDisappear) {
    {
        SavedGame g(dir);
        // The values are stored under the old keys first, so that the next start finds them to
        // move.
        Zandro::SetInt("progress_manager_level", 2);
        Zandro::SetInt("progress_manager_stage", 1);
        Zandro::Save();
    }
    SavedGame g(dir);
    EXPECT_EQ(Zandro::GetInt("progress_manager_level_index", 0), 2);
    EXPECT_EQ(Zandro::GetInt("progress_manager_stage_index", 0), 1);
    // The default -1 shows that the old keys were removed, not just copied. Left in place, they
    // could overwrite newer progress at a later start.
    EXPECT_EQ(Zandro::GetInt("progress_manager_level", -1), -1);
    EXPECT_EQ(Zandro::GetInt("progress_manager_stage", -1), -1);
    EXPECT_EQ(Umbrella::GameCore()->ProgressManager().GetCurrentLevel(), 2);
}

TEST_F(SaveDataTest, CompleteStageAcrossTheLevelBoundary) {
    SavedGame g(dir);
    auto& progress = Umbrella::GameCore()->ProgressManager();
    // Stage 2 is the last of a level with three stages, so completing it crosses into level 1 at
    // stage 0 and returns true.
    progress.OverrideStage(2);
    EXPECT_TRUE(progress.CompleteStage(3, -1, -1));
    EXPECT_EQ(progress.GetCurrentStage(), 0);
    EXPECT_EQ(progress.GetCurrentLevel(), 1);
    EXPECT_FALSE(progress.CompleteStage(0, -1, -1)) << "level size 0 only advances the stage";
    EXPECT_EQ(progress.GetCurrentStage(), 1);
    EXPECT_EQ(progress.GetCurrentLevel(), 1);
    std::ifstream in(dir + "/analytics.jsonl");
    std::string first;
    // The first event describes the position before the step: level 0, stage 2, although the
    // progress has already moved on.
    std::getline(in, first);
    auto ev = JsonValue::Parse(first);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->Find("name")->AsString(), "game_level_progress");
    const JsonValue* p = ev->Find("params");
    EXPECT_EQ(p->Find("level")->AsLong(), 0);
    EXPECT_EQ(p->Find("stage")->AsLong(), 2);
    EXPECT_EQ(p->Find("state")->AsString(), "complete");
}

TEST(JsonDialect, NumbersFollowTheWidthRules) {
    struct Case {
        const char* text;
        JsonValue::Type type;
    };
    // 2147483647 is the last Int and one more is a Long. Size alone does not decide: 000000000001
    // is worth 1 but is a Long because of its twelve digits. A decimal point always gives a Float
    // here.
    const Case cases[] = {
        {"123456789", JsonValue::Type::Int},     {"2147483647", JsonValue::Type::Int},
        {"-2147483648", JsonValue::Type::Int},   {"2147483648", JsonValue::Type::Long},
        {"99999999999", JsonValue::Type::Long},  {"000000000001", JsonValue::Type::Long},
        {"1.5", JsonValue::Type::Float},         {"-0.0", JsonValue::Type::Float},
    };
    for (const Case& c : cases) {
        auto v = JsonValue::Parse(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->GetType(), c.type) << c.text;
    }
    // A trailing comma and a missing comma are both refused, not quietly repaired.
    EXPECT_FALSE(JsonValue::Parse("{\"a\":1,}"));
    EXPECT_FALSE(JsonValue::Parse("[1 2]"));
    auto round = JsonValue::Parse("{\"s\":\"\\u00e9\\n\",\"f\":0.1,\"l\":[true,null]}");
    ASSERT_TRUE(round);
    // Compares the parsed values instead of the texts, since the same string or number may be
    // written in more than one way.
    EXPECT_EQ(*JsonValue::Parse(round->Serialize()), *round);
}

}  // namespace
