/*
 * Checks recorded town runs and the ghost that replays them. TownRunOf makes a run by hand,
 * TownRun sums it up and compares it with others, and GhostCreature plays it back with the run's
 * position, points and size. Because the recording is so regular, the expected values can be
 * worked out from the time played.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/player/Player.h"
#include "game/rivals/GhostPlayer.h"
#include "game/rivals/Ranking.h"
#include "game/rivals/TownGhosts.h"
#include "harness/TestEngine.h"

using ZDGameplay::GhostManager;

namespace {

// A run of `seconds` at 5 frames a second along x, swallowing a piece a second, finished or not.
std::shared_ptr<GhostManager::GhostData> TownRunOf(float seconds, bool complete, int piecesPerSecond = 1) {
    auto run = std::make_shared<GhostManager::GhostData>();
    run->m_frameRate = 5.0f;
    run->m_recordingTime = seconds;
    // One more than seconds x 5, for the frame at time 0: 10 s give frames 0 to 50.
    const int frames = static_cast<int>(seconds * 5.0f) + 1;
    for (int k = 0; k < frames; ++k) {
        GhostManager::Frame f(eng::Vector3(k * 0.5f, 0, 0), eng::Quaternion::identity(), 0);
        // Frame 5 is second 1, frame 10 second 2; each carries the total so far, not the pieces of
        // that second.
        if (k > 0 && k % 5 == 0) {
            f.events = 1 << TownRun::EVENT_SWALLOW;
            f.AddMetadata(GhostManager::Metadata(TownRun::META_PIECES, k / 5 * piecesPerSecond));
        }
        run->m_frames.push_back(f);
    }
    // Added with |=, since the last frame of a whole number of seconds already has its swallow
    // event.
    if (complete) run->m_frames.back().events |= 1 << TownRun::EVENT_COMPLETE;
    return run;
}

TEST(TownRunTest, AFinishedRunBeatsAnUnfinishedOneThenTimeThenPieces) {
    const auto fastDone = TownRun::Summarise(*TownRunOf(100, true)), slowDone = TownRun::Summarise(*TownRunOf(200, true));
    const auto many = TownRun::Summarise(*TownRunOf(300, false, 3)), few = TownRun::Summarise(*TownRunOf(300, false, 1));
    EXPECT_TRUE(fastDone.complete);
    EXPECT_EQ(many.pieces, 900);
    EXPECT_TRUE(TownRun::Better(fastDone, slowDone));
    EXPECT_FALSE(TownRun::Better(slowDone, fastDone));
    // 200 pieces in slowDone against 900 in many.
    EXPECT_TRUE(TownRun::Better(slowDone, many)) << "finishing the town counts before pieces";
    EXPECT_TRUE(TownRun::Better(many, few));
    EXPECT_FALSE(TownRun::Better(few, few));
    auto run = TownRunOf(10, false);
    EXPECT_EQ(TownRun::PiecesAt(*run, 0.0f), 0);
    // Frame 10 at 2.0 s set the total to 2, and it holds until frame 15.
    EXPECT_EQ(TownRun::PiecesAt(*run, 2.1f), 2);
    EXPECT_EQ(TownRun::PiecesAt(*run, 99.0f), 10) << "past the end: the run's total";
}

class GhostCreatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZDGameplay::Ranking::ResetForTests();
        GhostManager::ResetForTests();
    }
    void TearDown() override {
        ZDGameplay::Ranking::ResetForTests();
        GhostManager::ResetForTests();
    }
    zdtest::TestEngine engine;
};

TEST_F(GhostCreatureTest, TheGhostIsATranslucentModelWithNothingThatTouchesTheTown) {
    GhostCreature* ghost = GhostCreature::Create(nullptr, {1, 0, 2}, 1.4f);
    ASSERT_NE(ghost, nullptr);
    eng::GameObject* go = ghost->GetGameObject();
    std::vector<eng::Collider*> colliders;
    std::vector<eng::Rigidbody*> bodies;
    std::vector<Player*> mouths;
    std::vector<eng::Renderer*> renderers;
    go->GetComponentsInChildren<eng::Collider>(colliders, true);
    go->GetComponentsInChildren<eng::Rigidbody>(bodies, true);
    go->GetComponentsInChildren<Player>(mouths, true);
    go->GetComponentsInChildren<eng::Renderer>(renderers, true);
    EXPECT_TRUE(colliders.empty());
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(mouths.empty()) << "its mouth swallows nothing";
    // With no renderers the loop below would pass without checking anything.
    ASSERT_FALSE(renderers.empty());
    for (eng::Renderer* r : renderers) {
        ASSERT_NE(r->Material(0), nullptr);
        EXPECT_TRUE(r->Material(0)->IsTransparent());
        EXPECT_FLOAT_EQ(r->Material(0)->GetColor().a, GhostCreature::ALPHA);
    }

    // It replays the run: where the run was, its points from the run's running total, its size from it.
    auto run = TownRunOf(20, true);
    // Frame 10 is at 2 s and already has its piece total, so one frame carries two entries. The
    // size then has to last, as no later frame gives one.
    run->m_frames[10].AddMetadata(GhostManager::Metadata(TownRun::META_SCALE, eng::Vector3(2, 2, 2)));
    ghost->Ranked()->Init("BEST RUN", false);
    ghost->Player()->m_lerpTime = 0.0f;
    ghost->Player()->StartPlayback(run);
    // 3 s x 5 frames x 0.5 = 7.5 along x. The points are still 2, because the third piece only
    // comes with frame 15, right at 3 s.
    engine.StepSeconds(3.0f);
    EXPECT_NEAR(ghost->GetTransform()->Position().x, 7.5f, 0.3f) << "0.5 m a frame at 5 frames a second";
    EXPECT_EQ(ghost->Ranked()->Points(), 2);
    EXPECT_FLOAT_EQ(ghost->GetTransform()->LocalScale().x, 2.0f);
    EXPECT_FALSE(ghost->Samples().empty());
    ghost->SetVisible(false);
    engine.StepSeconds(1.1f);
    EXPECT_FALSE(ghost->Visible());
    EXPECT_EQ(ghost->Ranked()->Points(), 4) << "hidden, it runs on";
    // 24.1 s in all, past the 20 s of the run.
    engine.StepSeconds(20.0f);
    EXPECT_TRUE(ghost->Finished());
}

}  // namespace
