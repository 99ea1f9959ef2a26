/*
 * Pins down the frame in which a coroutine task resumes after each kind of wait, and what ends a
 * task early. WaitThen notes the frame count before and after a wait, and two tables compare the
 * second mark with the expected frame, once for tasks started between frames and once for tasks
 * started inside Update. The remaining tests watch a log or a counter that the coroutine changes
 * by reference. Frames advance only through Step, so the waits follow the step length given to
 * TestEngine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/TaskScheduler.h"
#include "engine/base/Time.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Adds nothing to Behaviour; it is only an owner for tasks, since they are started and stopped
// through a component.
struct Host : Behaviour {};

struct Probe {
    std::vector<int64_t> frames;  // frame counts at which the task passed each mark
    bool finished = false;
};

// StartTask runs this up to its co_await before returning, so the first mark is there at once. The
// coroutine keeps a reference to p, which must outlive it. makeWait is taken by value and called
// inside, so the wait is created in the frame that awaits it.
FrameTask WaitThen(Probe& p, std::function<FrameTask()> makeWait) {
    p.frames.push_back(Time::FrameCount());
    co_await makeWait();
    p.frames.push_back(Time::FrameCount());
    p.finished = true;
}


// Each awaitable, started during frame 1 at 0.25 s per frame: the frame in which it resumes.
struct WaitCase {
    const char* name;
    std::function<FrameTask()> wait;
    float timeScale;
    int64_t resumeFrame;  // -1: never (within 12 frames)
};

// Each awaitable is wrapped in a FrameTask so the tables can hold all of them as one function
// type.
FrameTask NextFrameWait() { co_await NextFrame(); }
FrameTask ScaledWait() { co_await WaitSeconds(1.0f); }
FrameTask RealWait() { co_await WaitRealSeconds(1.0f); }
FrameTask EndOfFrameWait() { co_await EndOfFrame(); }
FrameTask PhysicsWait() { co_await NextPhysicsStep(); }
FrameTask ConditionWait() {
    co_await WaitUntil([] { return Time::FrameCount() >= 3; });
}
FrameTask WhileWait() {
    co_await WaitWhile([] { return Time::FrameCount() < 5; });
}

TEST(FrameTask, EachAwaitableResumesWhereTheFrameSays) {
    // At 0.25 s per frame one second is four frames, so a wait begun in frame 1 ends in frame 5.
    // With time scale 0 scaled time stands still and that wait never ends, while the real-time
    // wait still ends in frame 5.
    const std::vector<WaitCase> cases = {
        {"next frame", NextFrameWait, 1.0f, 2},
        {"1 s scaled", ScaledWait, 1.0f, 5},
        {"1 s scaled, time scale 0", ScaledWait, 0.0f, -1},
        {"1 s real, time scale 0", RealWait, 0.0f, 5},
        {"end of frame", EndOfFrameWait, 1.0f, 1},
        {"physics step", PhysicsWait, 1.0f, 2},
        {"until frame 3", ConditionWait, 1.0f, 3},
        {"while frame < 5", WhileWait, 1.0f, 5},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count over, which the absolute frame numbers
        // in the table rely on.
        zdtest::TestEngine e(0.25f, false);
        Time::SetTimeScale(c.timeScale);
        Host* host = GameObject::Create("host")->AddComponent<Host>();
        Probe p;
        e.Step();  // frame 1 is running its Update when the task starts: start it from frame 1's state
        host->StartTask(WaitThen(p, c.wait));
        ASSERT_EQ(p.frames.size(), 1u);
        // The task was started after frame 1's update phase; it sees the rest of that frame.
        for (int i = 0; i < 12 && !p.finished; ++i) e.Step();
        if (c.resumeFrame < 0) {
            EXPECT_FALSE(p.finished);
        } else {
            ASSERT_TRUE(p.finished);
            // Started outside a frame (after frame 1): end-of-frame and next-frame waits land in frame 2.
            int64_t expected = c.resumeFrame == 1 ? 2 : c.resumeFrame;
            EXPECT_EQ(p.frames[1], expected);
        }
    }
}

// Starts its task from inside Update, in the middle of a frame, and begun limits it to one start.
// make and probe must be set before the first Step, as Update uses both.
struct Starter : Behaviour {
    std::function<FrameTask()> make;
    Probe* probe = nullptr;
    bool begun = false;
    void Update() override {
        if (!begun) {
            begun = true;
            StartTask(WaitThen(*probe, make));
        }
    }
};

TEST(FrameTask, WaitsStartedDuringUpdate) {
    // Started in frame 1's Update at 0.25 s per frame: a 1 s wait resumes in the 4th frame after it.
    struct Case {
        const char* name;
        std::function<FrameTask()> wait;
        int64_t resumeFrame;
    };
    // A task started in Update still has the end of frame 1 ahead of it, so the end-of-frame wait
    // resumes in the frame where it began.
    const std::vector<Case> cases = {
        {"next frame", NextFrameWait, 2},
        {"1 s scaled", ScaledWait, 5},
        {"end of frame", EndOfFrameWait, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zdtest::TestEngine e(0.25f, false);
        Probe p;
        auto* s = GameObject::Create("s")->AddComponent<Starter>();
        s->make = c.wait;
        s->probe = &p;
        // The limit turns a wait that never ends into a failed assertion instead of an endless
        // loop.
        for (int i = 0; i < 10 && !p.finished; ++i) e.Step();
        ASSERT_TRUE(p.finished);
        EXPECT_EQ(p.frames[0], 1);
        EXPECT_EQ(p.frames[1], c.resumeFrame);
    }
}

FrameTask Inner(std::vector<std::string>& log) {
    log.push_back("inner first step @" + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    log.push_back("inner second step @" + std::to_string(Time::FrameCount()));
}

FrameTask Outer(std::vector<std::string>& log) {
    log.push_back("outer begins @" + std::to_string(Time::FrameCount()));
    // Awaiting a task runs its first step at once, in the same frame, and holds this one until the
    // inner task has finished.
    co_await Inner(log);
    log.push_back("outer resumes @" + std::to_string(Time::FrameCount()));
}

TEST(FrameTask, NestedTaskRunsToItsEndBeforeTheParentGoesOn) {
    zdtest::TestEngine e(0.02f, false);
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    e.Step();
    host->StartTask(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins @1", "inner first step @1"}));
    // One step both finishes Inner and resumes Outer, so the return to the parent costs no extra
    // frame.
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins @1", "inner first step @1", "inner second step @2",
                                             "outer resumes @2"}));
}

// Counts once when started and once more in each later frame, so n is 1 plus the number of
// resumes.
FrameTask Counter(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

TEST(FrameTask, TasksEndWithTheirHostOrWhenStopped) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* go = GameObject::Create("host");
    Host* host = go->AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    TaskHandle ha = host->StartTask(Counter(a));
    host->StartTask(Counter(b));
    // The start plus two frames make 3. b runs one frame longer before its check and reaches 4.
    e.Step(2);
    EXPECT_EQ(a, 3);
    host->StopTask(ha);
    EXPECT_FALSE(e.Get().Tasks().IsRunning(ha));
    e.Step();
    EXPECT_EQ(a, 3) << "a stopped task never resumes";
    EXPECT_EQ(b, 4);
    host->SetEnabled(false);
    e.Step();
    EXPECT_EQ(b, 5) << "disabling the behaviour alone does not stop its tasks";
    go->SetActive(false);
    e.Step();
    EXPECT_EQ(b, 5) << "deactivating the object stops its tasks";
    go->SetActive(true);
    host->SetEnabled(true);
    host->StartTask(Counter(c));
    // c is 1 after the start and still reaches 2, so the task resumes once more after the Destroy
    // call. The other two steps add nothing.
    Object::Destroy(go);
    e.Step(3);
    EXPECT_EQ(c, 2) << "the host's destruction ends its tasks";
    EXPECT_EQ(e.Get().Tasks().Count(), 0u);
}

// The stop comes while this coroutine is still running, so its body goes on to the next co_await
// and must stay alive until then. It is not resumed after that, so the second increment is never
// reached.
FrameTask SelfStopping(Host* host, int& n) {
    ++n;
    host->StopAllTasks();
    co_await NextFrame();
    ++n;
}

TEST(FrameTask, ATaskStoppingItselfRunsNoFurther) {
    zdtest::TestEngine e(0.02f, false);
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    int n = 0;
    host->StartTask(SelfStopping(host, n));
    e.Step(3);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.Get().Tasks().Count(), 0u);
}

TEST(FrameTask, AnInactiveHostStartsNothing) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* go = GameObject::Create("host");
    Host* host = go->AddComponent<Host>();
    go->SetActive(false);
    // Set up before StartTask so that it catches the warning the refused start logs.
    LogCapture capture;
    int n = 0;
    // The returned handle tests false, and not even the part before the first co_await runs, so n
    // stays 0.
    EXPECT_FALSE(host->StartTask(Counter(n)));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
}

}  // namespace
