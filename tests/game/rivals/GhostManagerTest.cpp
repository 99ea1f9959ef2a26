/*
 * Checks ghost recording, the JSON run files and the per-level library of runs against an engine
 * stepped by hand, so that elapsed time is known. Shipped runs are written straight into a content
 * folder, while recorded runs go through StartRecording, Record and FinishRecording into a
 * separate storage folder. Finished runs are written in the background, so a test calls
 * FlushWrites before it looks at the disk. The manager and its folders are shared static state,
 * which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "game/rivals/GhostManager.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;
namespace fs = std::filesystem;

namespace {

// Gathers error messages for as long as it lives. The listener captures this, so the object must
// stay where it was built, and the destructor unregisters it before the string it appends to is
// gone.
struct LogCapture {
    LogCapture() {
        id = eng::Log::AddListener([this](const std::string& m, const std::string&, eng::LogType type) {
            if (type == eng::LogType::Error) errors += m + "\n";
        });
    }
    ~LogCapture() { eng::Log::RemoveListener(id); }
    std::string errors;
    int id;
};

class GhostManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GhostManager::ResetForTests();
        // Read before the override below, since TearDown needs the earlier root to put it back.
        m_oldRoot = eng::Resources::ContentRoot();
        m_content = engine.DataDir() + "/content";
        fs::create_directories(m_content + "/GhostData");
        eng::Resources::SetContentRoot(m_content);
        GhostManager::SetStorageFolder(engine.DataDir() + "/runs");
        engine.Step();
    }
    void TearDown() override {
        // Flushing comes first, so a run still being written is done before the folder and the
        // manager are reset under it.
        GhostManager::FlushWrites();
        GhostManager::SetStorageFolder("");
        eng::Resources::SetContentRoot(m_oldRoot);
        GhostManager::ResetForTests();
    }
    // A shipped ghost file of `frames` frames and the given length.
    void Ship(const std::string& name, int frames, float seconds) {
        GhostManager::GhostData d;
        d.m_fileName = name;
        d.m_recordingTime = seconds;
        // Frame i stands at x = i, and the frame count is what tells shipped runs apart later.
        for (int i = 0; i < frames; ++i) d.m_frames.emplace_back(eng::Vector3(float(i), 0, 0), eng::Quaternion::identity(), 0);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the helper returns.
        std::ofstream(m_content + "/GhostData/" + name + ".bytes") << GhostManager::ToJson(d);
    }
    zdtest::TestEngine engine{0.01f, false};
    std::string m_oldRoot, m_content;
};

TEST_F(GhostManagerTest, SamplesAtTheFixedRateAndCatchesUpAfterAHitch) {
    GhostManager* g = GhostManager::Instance();
    g->m_frameRate = 10.0f;  // a frame is due every 0.1 s; the engine steps 0.01 s
    g->StartRecording({0, 0, 0}, eng::Quaternion::identity());
    for (int i = 0; i < 50; ++i) {
        engine.Step();
        g->Record({float(i), 0, 0}, eng::Quaternion::identity());
    }
    EXPECT_EQ(g->RecordedFrames().size(), 5u) << "frame 0 and one a tenth of a second for 0.5 s (strictly after)";
    engine.SetFrameTime(0.35f);  // a hitch: 0.85 s elapsed, frames up to 0.8 s are due
    engine.Step();
    engine.SetFrameTime(0.01f);
    // Frames 5 to 8, due at 0.5, 0.6, 0.7 and 0.8 s, are outstanding. One call writes one frame,
    // so four calls take the count from 5 to 9.
    for (int i = 0; i < 4; ++i) g->Record({99, 0, 0}, eng::Quaternion::identity());
    EXPECT_EQ(g->RecordedFrames().size(), 9u) << "each call after the hitch writes one more frame until caught up";
    g->Record({99, 0, 0}, eng::Quaternion::identity());
    EXPECT_EQ(g->RecordedFrames().size(), 9u) << "no frame is due until 0.9 s";

    g->PauseRecording();
    // Twenty steps of 0.01 s move the clock from 0.85 to 1.05 s. Frame 9, due at 0.9 s, is
    // therefore ready on resuming; if paused time were left out, the count would stay at 9.
    engine.Step(20);
    g->Record({1, 1, 1}, eng::Quaternion::identity());
    EXPECT_EQ(g->RecordedFrames().size(), 9u) << "paused: nothing sampled";
    g->ResumeRecording();
    g->Record({1, 1, 1}, eng::Quaternion::identity());
    EXPECT_EQ(g->RecordedFrames().size(), 10u) << "the paused span still counts as elapsed time";
}

TEST_F(GhostManagerTest, EventsAndMetadataLandOnTheNextWrittenFrameOnly) {
    GhostManager* g = GhostManager::Instance();
    // Had these two calls been kept, frame 1 would carry a fourth metadata entry below.
    g->RecordEvent(3);  // not recording: ignored
    g->AddMetadata(1, 5);
    g->m_frameRate = 10.0f;
    g->StartRecording({}, eng::Quaternion::identity());
    g->RecordEvent(3);
    g->RecordEvent(3);
    // Event numbers wrap at 32 bits: 35 - 32 = 3. Together with event 0 the mask becomes 8 + 1 =
    // 9.
    g->RecordEvent(35);
    g->RecordEvent(0);
    g->AddMetadata(7, 42);
    g->AddMetadata(8, 1.5f);
    g->AddMetadata(9, eng::Vector3(1, 2, 3));
    // Eleven steps give 0.11 s, just past the 0.1 s mark, and ten more give 0.21 s, past 0.2 s.
    // Each Record call thus finds exactly one frame due.
    engine.Step(11);
    g->Record({1, 0, 0}, eng::Quaternion::identity());
    engine.Step(10);
    g->Record({2, 0, 0}, eng::Quaternion::identity());
    const auto& f = g->RecordedFrames();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].events, 0);
    EXPECT_FALSE(f[0].metadata.has_value());
    EXPECT_EQ(f[1].events, 8 | 1) << "3 twice and 35 collapse into bit 3";
    ASSERT_EQ(f[1].MetadataList().size(), 3u);
    EXPECT_EQ(f[1].MetadataList()[0], GhostManager::Metadata(7, 42));
    EXPECT_EQ(f[1].MetadataList()[1], GhostManager::Metadata(8, 1.5f));
    EXPECT_EQ(f[1].MetadataList()[2], GhostManager::Metadata(9, eng::Vector3(1, 2, 3)));
    EXPECT_EQ(f[2].events, 0);
    EXPECT_TRUE(f[2].MetadataList().empty());

    // The file: keys in order, an empty array for a frame without metadata, bit 31 as a negative.
    GhostManager::GhostData d;
    d.m_fileName = "Track_l3_g0";
    d.m_recordingTime = 2.5f;
    // This is a copy, so setting bit 31 below leaves the recorded frames intact for the comparison
    // after the round trip.
    d.m_frames = f;
    d.m_frames[2].events = int32_t(0x80000000u);
    const std::string text = GhostManager::ToJson(d);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix. The frame rate reads 30 because d keeps its default, although
    // the recorder ran at 10.
    EXPECT_EQ(text.rfind("{\"m_fileName\":\"Track_l3_g0\",\"m_recordingTime\":2.5,\"m_frameRate\":30,\"m_frames\":[{"
                         "\"position\":{\"x\":0,\"y\":0,\"z\":0},\"rotation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1},"
                         "\"events\":0,\"metadata\":[]},",
                         0),
              0u)
        << text;
    // The closing brackets are part of the match, which pins this as the last frame and the frame
    // array as the last key.
    EXPECT_NE(text.find("\"events\":-2147483648,\"metadata\":[]}]}"), std::string::npos);
    GhostManager::GhostData back;
    std::string error;
    ASSERT_TRUE(GhostManager::FromJson(text, back, &error)) << error;
    ASSERT_EQ(back.m_frames.size(), 3u);
    EXPECT_EQ(back.m_frames[1].MetadataList(), f[1].MetadataList());
    EXPECT_EQ(back.m_frames[2].events, int32_t(0x80000000u));
    EXPECT_EQ(back.m_recordingTime, 2.5f);
}

TEST_F(GhostManagerTest, AFinishedRunIsWrittenOffTheFrameAndReadBack) {
    GhostManager* g = GhostManager::Instance();
    g->StartRecording({1, 2, 3}, eng::Quaternion::Euler(0, 90, 0));
    const std::string name = g->FinishRecording("3");
    EXPECT_EQ(name, "Track_l3_g0");
    EXPECT_TRUE(GhostManager::GhostFileExists("3", 0)) << "counted while its write is under way";
    // The pending run must already take its number, or a second run finished before the write
    // completes would get the same name.
    EXPECT_EQ(g->NextFileName("3"), "Track_l3_g1");
    EXPECT_EQ(g->FinishRecording("3"), "") << "not recording any more";
    GhostManager::FlushWrites();
    ASSERT_TRUE(fs::exists(engine.DataDir() + "/runs/Track_l3_g0.bytes"));
    auto run = g->LoadGhostData("Track_l3_g0");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->m_frames.size(), 1u) << "finished within one frame duration: frame 0 alone";
    EXPECT_EQ(run->m_frames[0].events, 0);
    EXPECT_NEAR(run->m_frames[0].position.y, 2.0f, 1e-6f);
    EXPECT_EQ(run->m_fileName, "Track_l3_g0");
    EXPECT_GE(run->m_recordingTime, 0.0f);
}

TEST_F(GhostManagerTest, TheLibraryStopsAtTheFirstGapAndOrdersAsAsked) {
    Ship("Track_l3_g0", 10, 5.0f);
    Ship("Track_l3_g1", 30, 2.0f);
    // This run is both the fastest and the longest of the three. If the gap at 2 were skipped
    // over, it would come first in both orderings below.
    Ship("Track_l3_g3", 50, 1.0f);
    GhostManager* g = GhostManager::Instance();
    EXPECT_EQ(g->FileCount("3"), 2);
    EXPECT_EQ(g->BuildFileNamesForLevel("3", GhostManager::CompareType::TIME), 2);
    EXPECT_EQ(g->GetGhostData(0)->m_recordingTime, 2.0f) << "fastest first";
    EXPECT_EQ(g->BuildFileNamesForLevel("3", GhostManager::CompareType::FRAMES), 2);
    EXPECT_EQ(g->GetGhostData(0)->m_frames.size(), 30u) << "longest first";
    for (int bad : {-1, 2}) EXPECT_EQ(g->GetGhostData(bad), nullptr);
    EXPECT_EQ(g->GetNumLoadedRecordings(), 2);
    // Takes out the 30-frame run, which leaves the 10-frame one to move from index 1 to 0.
    auto first = g->GetAndRemoveGhostData(0);
    EXPECT_EQ(first->m_frames.size(), 30u);
    EXPECT_EQ(g->GetNumLoadedRecordings(), 1);
    EXPECT_EQ(g->GetGhostData(0)->m_frames.size(), 10u) << "later entries move down";

    g->StartRecording({}, eng::Quaternion::identity());
    EXPECT_EQ(g->FinishRecording("3"), "Track_l3_g2") << "the next save fills the gap";
    GhostManager::FlushWrites();
    // Runs 0, 1 and 3 are in the content folder and run 2 is in the storage folder, so the count
    // spans both.
    EXPECT_EQ(g->FileCount("3"), 4);

    // Random order: one record stays; two swap about half the time.
    EXPECT_EQ(g->BuildFileNamesForLevel("nothing", GhostManager::CompareType::RANDOM), 0);
    EXPECT_EQ(g->GetGhostData(0), nullptr);
    Ship("Track_lr_g0", 2, 1.0f);
    Ship("Track_lr_g1", 3, 1.0f);
    int swapped = 0;
    // With a fair swap the expected count is 100 and the standard deviation about 7, so limits of
    // 60 and 140 lie more than five deviations out and a chance failure is very unlikely.
    for (int i = 0; i < 200; ++i) {
        g->BuildFileNamesForLevel("r", GhostManager::CompareType::RANDOM);
        swapped += g->GetGhostData(0)->m_frames.size() == 3u;
    }
    EXPECT_GT(swapped, 60);
    EXPECT_LT(swapped, 140);
}

TEST_F(GhostManagerTest, ADamagedOrTruncatedFileIsLoggedAndLeftOut) {
    Ship("Track_l5_g0", 20, 1.0f);
    std::string good;
    {
        std::ifstream in(m_content + "/GhostData/Track_l5_g0.bytes");
        std::getline(in, good);
    }
    std::ofstream(m_content + "/GhostData/Track_l5_g1.bytes") << good.substr(0, good.size() / 2);  // truncated
    // Well-formed JSON whose position is an array instead of an object, so it gets past the parser
    // and fails in the check of frame 0.
    std::ofstream(m_content + "/GhostData/Track_l5_g2.bytes") << "{\"m_fileName\":\"x\",\"m_recordingTime\":1,"
                                                                 "\"m_frameRate\":30,\"m_frames\":[{\"position\":[1,2,3]}]}";
    std::ofstream(m_content + "/GhostData/Track_l5_g3.bytes") << "[1,2]";
    std::ofstream(m_content + "/GhostData/Track_l5_g4.bytes") << "{\"m_recordingTime\":1,\"m_frameRate\":0,\"m_frames\":[]}";
    LogCapture log;
    GhostManager* g = GhostManager::Instance();
    // Five files are numbered without a gap and only the first loads. A damaged file does not end
    // the scan: the errors expected below come from files 1 to 4.
    EXPECT_EQ(g->BuildFileNamesForLevel("5", GhostManager::CompareType::TIME), 1);
    EXPECT_NE(log.errors.find("GhostData/Track_l5_g1: not valid JSON (truncated or damaged)\n Cannot open file."),
              std::string::npos)
        << log.errors;
    EXPECT_NE(log.errors.find("frame 0: \"position\" is not {x, y, z}"), std::string::npos) << log.errors;
    EXPECT_NE(log.errors.find("not a JSON object"), std::string::npos) << log.errors;
    EXPECT_NE(log.errors.find("\"m_frameRate\" is missing or not a positive number"), std::string::npos) << log.errors;
    // Loading by name reports a missing file in two ways, a null result and an error in the log.
    EXPECT_EQ(g->LoadGhostData("Track_l5_g9"), nullptr);
    EXPECT_NE(log.errors.find("no ghost file 'Track_l5_g9'"), std::string::npos);
}

TEST_F(GhostManagerTest, AFolderThatCannotBeMadeIsLoggedAndTheRunStillFinishes) {
    // A plain file in the place of the parent folder makes creating the runs folder fail.
    std::ofstream(engine.DataDir() + "/blocked") << "a file where the folder should go";
    GhostManager::SetStorageFolder(engine.DataDir() + "/blocked/runs");
    LogCapture log;
    GhostManager* g = GhostManager::Instance();
    g->StartRecording({}, eng::Quaternion::identity());
    g->FinishRecording("1");
    // The write has been attempted by the time this returns, so the error can be looked for
    // afterwards.
    GhostManager::FlushWrites();
    EXPECT_FALSE(g->IsRecording());
    EXPECT_NE(log.errors.find("\n Cannot create file."), std::string::npos) << log.errors;
}

}  // namespace
