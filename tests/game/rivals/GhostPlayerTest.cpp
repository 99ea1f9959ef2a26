/*
 * Feeds hand-made runs to a ghost player and checks what it passes on to the rival it steers:
 * poses, metadata, events and the finish call. Time advances by the amounts given to
 * InternalUpdate, which lets a test land between two chosen frames. A fake rival notes the calls
 * it receives and supplies the two answers that govern the clock, whether it is moving and its
 * rubber-banding factor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "game/rivals/GhostPlayer.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

struct FakeRival : IGhostPlayer {
    void SetRecordData(eng::Vector3 p, eng::Quaternion r, const std::vector<GhostManager::Metadata>* m) override {
        position = p;
        rotation = r;
        // Three cases share one number: 0 for a null list, -1 for a list that is present but
        // empty, otherwise the integer of the last entry.
        lastMetadata = m ? (m->empty() ? -1 : m->back().integerValue) : 0;
        ++poses;
    }
    void TriggerEvent(int e, const std::vector<GhostManager::Metadata>&) override { events.push_back(e); }
    void Finish() override { ++finished; }
    bool IsMoving() override { return moving; }
    float RubberbandingValue() override { return rubber; }
    eng::Vector3 position;
    eng::Quaternion rotation;
    int lastMetadata = 0, poses = 0, finished = 0;
    std::vector<int> events;
    bool moving = true;
    float rubber = 1.0f;
};

// A 30 fps run along x, one metre a frame, of `frames` frames.
std::shared_ptr<GhostManager::GhostData> StraightRun(int frames) {
    auto d = std::make_shared<GhostManager::GhostData>();
    d->m_frameRate = 30.0f;
    // At 30 frames a second and one metre a frame, the recorded x at time t is 30 * t.
    for (int i = 0; i < frames; ++i) d->m_frames.emplace_back(eng::Vector3(float(i), 0, 0), eng::Quaternion::identity(), 0);
    return d;
}

class GhostPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings on the manager, such as the rubber-banding switch one test turns on, would
        // otherwise carry over into the next test.
        GhostManager::ResetForTests();
        go = eng::GameObject::Create("Rival");
        // The runs lie at z = 0, so any z left on the rival shows how much of the blend-in
        // remains.
        go->GetTransform()->SetPosition({0, 0, 10});
        player = go->AddComponent<GhostPlayer>();
        player->m_fixedStep = false;
        player->RegisterAIController(&rival);
        engine.Step();  // first frame: the clock and the blend-in start here
    }
    void TearDown() override { GhostManager::ResetForTests(); }
    zdtest::TestEngine engine{0.02f, false};
    eng::GameObject* go = nullptr;
    GhostPlayer* player = nullptr;
    FakeRival rival;
};

TEST_F(GhostPlayerTest, PlaysTheRunBlendsInAndFinishesOnTheLastFrame) {
    // Of 91 frames the last is number 90, reached at 90 / 30 = 3 s.
    player->StartPlayback(StraightRun(91));
    player->InternalUpdate(1.5f);
    EXPECT_NEAR(rival.position.x, 22.5f, 1e-4f) << "halfway from where it stood to the recorded 45";
    EXPECT_NEAR(rival.position.z, 5.0f, 1e-4f);
    // At 2.5 s the blend is at 5/6, and 75 * 5/6 = 62.5. The blend starts from the original
    // standing position, not from the pose of the previous update.
    player->InternalUpdate(1.0f);
    EXPECT_NEAR(rival.position.x, 62.5f, 1e-3f) << "five sixths of the way to the recorded 75";
    EXPECT_NEAR(rival.position.z, 10.0f / 6.0f, 1e-4f);
    player->InternalUpdate(0.4999f);
    EXPECT_EQ(rival.finished, 0);
    player->InternalUpdate(0.0002f);  // the clock reaches 3 s: frame 90, the last
    EXPECT_EQ(rival.finished, 1);
    EXPECT_FALSE(player->IsPlaying());
    player->InternalUpdate(1.0f);
    EXPECT_EQ(rival.finished, 1);

    auto one = StraightRun(1);
    player->StartPlayback(one);
    player->InternalUpdate(0.01f);
    EXPECT_EQ(rival.finished, 2) << "a run of one frame finishes on its first update";
}

TEST_F(GhostPlayerTest, EventsFireInOrderOnceEvenAcrossRewind) {
    auto run = StraightRun(40);
    run->m_frames[3].events = 1 << 2;
    // Bits of one frame fire from the lowest up, so 0 comes before 5, and both come after event 2
    // of frame 3.
    run->m_frames[4].events = (1 << 0) | (1 << 5);
    run->m_frames[4].AddMetadata(GhostManager::Metadata(1, 44));
    run->m_frames[6].events = int32_t(0x80000000u);
    player->StartPlayback(run);
    // Aiming between frames, here at 2.5, keeps float rounding from deciding whether a frame has
    // been passed.
    player->InternalUpdate(2.5f / 30.0f);  // frame 2
    EXPECT_TRUE(rival.events.empty());
    EXPECT_EQ(rival.lastMetadata, 0) << "frame 2 passed; it carries no metadata";
    player->InternalUpdate(2.0f / 30.0f);  // frame 4: 3 and 4 in one update
    EXPECT_EQ(rival.events, (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(rival.lastMetadata, 44) << "the metadata of the last frame passed";
    player->InternalUpdate(0.1f / 30.0f);
    EXPECT_EQ(rival.lastMetadata, 0) << "no new frame: no metadata";
    // Ten seconds is far more than has been played, so the clock stops at 0 instead of going
    // negative.
    player->Rewind(10.0f);
    EXPECT_EQ(player->PlaybackTime(), 0.0f);
    player->InternalUpdate(4.5f / 30.0f);
    EXPECT_EQ(rival.events.size(), 3u) << "frames already fired do not fire again";
    // The clock now stands at frame 6.5. Frame 6 was not reached before the rewind, so its event
    // still fires.
    player->InternalUpdate(2.0f / 30.0f);
    EXPECT_EQ(rival.events.back(), 31) << "bit 31 fires event 31";
    EXPECT_EQ(rival.events.size(), 4u);
}

TEST_F(GhostPlayerTest, TheClockStandsWhileStillAndFollowsRubberBanding) {
    player->StartPlayback(StraightRun(300));
    rival.moving = false;
    player->InternalUpdate(1.0f);
    EXPECT_EQ(rival.poses, 0);
    EXPECT_EQ(player->PlaybackTime(), 0.0f);
    rival.moving = true;
    rival.rubber = 2.0f;
    player->InternalUpdate(1.0f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 1.0f) << "rubber banding is off: recorded speed";

    GhostManager::Instance()->m_useRubberBandingOnPlay = true;
    GhostPlayer::SendGhostResetEvent();
    EXPECT_EQ(player->PlaybackTime(), 0.0f) << "the reset starts the run again";
    player->InternalUpdate(1.0f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 2.0f);
    EXPECT_FLOAT_EQ(player->ClockRate(), 2.0f);
    rival.rubber = 0.5f;
    // The factor scales only the time added by this update: 2 + 1 * 0.5 = 2.5 s.
    player->InternalUpdate(1.0f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 2.5f);
}

TEST_F(GhostPlayerTest, RotationIsANormalisedComponentLerp) {
    auto run = StraightRun(10);
    run->m_frames[1].rotation = eng::Quaternion::Euler(0, 90, 0);
    // Without a blend-in the rival gets the recorded rotation itself, not a mix with its starting
    // one.
    player->m_lerpTime = 0.0f;
    player->StartPlayback(run);
    // Halfway between frames 0 and 1 the plain average of the components has a squared length of
    // about 0.85, so the unit-length check fails unless the result is normalised.
    player->InternalUpdate(0.5f / 30.0f);
    const eng::Quaternion q = rival.rotation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    EXPECT_NEAR(q.EulerAngles().y, 45.0f, 0.01f);
}

}  // namespace
