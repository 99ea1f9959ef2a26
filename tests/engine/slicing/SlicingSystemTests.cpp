/*
 * Checks when the SlicingSystem hands results back: completions run on the main thread ahead of a
 * frame's Update, so work submitted in FixedUpdate is answered in the same frame and work
 * submitted in Update in the next. Requester submits from both and logs to a Timeline stamped with
 * frame numbers, which the test compares as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "harness/TestEngine.h"
#include "engine/base/Time.h"
#include "engine/slicing/SlicingSystem.h"

using eng::SlicingSystem;
using eng::Time;

namespace {

/// Records what happens when, as the frame sees it.
struct Timeline {
    std::vector<std::string> events;
    void Add(const std::string& what) { events.push_back(std::to_string(Time::FrameCount()) + " " + what); }
};

/// Submits one job in FixedUpdate and one in Update of the frame it is told, and logs its own Updates.
class Requester : public eng::Behaviour {
public:
    void FixedUpdate() override {
        // FixedUpdate can run more than once in a frame; the flag keeps it to one submission.
        if (Time::FrameCount() == requestFrame && !fixedDone) {
            fixedDone = true;
            Submit("fixed");
        }
    }
    void Update() override {
        timeline->Add("update");
        if (Time::FrameCount() == requestFrame) Submit("update");
    }
    void Submit(const std::string& what) {
        timeline->Add("submit " + what);
        // The completion outlives this call, so it copies the text and the pointer. The Timeline
        // itself must last until delivery.
        SlicingSystem::Current()->Submit([] {}, [tl = timeline, what](std::exception_ptr) {
            tl->Add("done " + what + (std::this_thread::get_id() == mainThread ? " on main" : " elsewhere"));
        });
    }
    Timeline* timeline = nullptr;
    int64_t requestFrame = 0;
    bool fixedDone = false;
    static inline std::thread::id mainThread;
};

}  // namespace

TEST(SlicingSystem, ResultsArriveOnTheMainThreadBeforeUpdateOfTheNextFrame) {
    Requester::mainThread = std::this_thread::get_id();
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        zdtest::TestEngine engine(0.02f);
        SlicingSystem* slicing = SlicingSystem::Current();
        ASSERT_NE(slicing, nullptr) << "the standard modules include the slicing system";
        slicing->SetWorkerCount(workers);
        Timeline timeline;
        auto* r = eng::GameObject::Create("requester")->AddComponent<Requester>();
        r->timeline = &timeline;
        engine.Step(1);
        r->requestFrame = Time::FrameCount() + 1;
        const std::string f = std::to_string(r->requestFrame), g = std::to_string(r->requestFrame + 1);
        // Drops the "update" entry of the warm-up step, leaving just the two frames under test.
        timeline.events.clear();
        engine.Step(2);
        EXPECT_EQ(timeline.events, (std::vector<std::string>{f + " submit fixed", f + " done fixed on main",
                                                             f + " update", f + " submit update",
                                                             g + " done update on main", g + " update"}));
        EXPECT_EQ(slicing->WorkerCount(), workers);
        EXPECT_EQ(slicing->Pending(), 0u);
    }
}

TEST(SlicingSystem, ChangingTheWorkerCountKeepsPendingJobsAndTheirOrder) {
    zdtest::TestEngine engine(0.02f);
    SlicingSystem* slicing = SlicingSystem::Current();
    slicing->SetWorkerCount(2);
    std::vector<int> order;
    for (int i = 0; i < 10; ++i) {
        // Jobs 0 to 3 are submitted with two workers, 4 to 6 with none and 7 to 9 with three.
        // Changing the count must neither deliver early nor drop a job, so all ten are still
        // pending.
        if (i == 4) slicing->SetWorkerCount(0);
        if (i == 7) slicing->SetWorkerCount(3);
        slicing->Submit([] {}, [&order, i](std::exception_ptr) { order.push_back(i); });
    }
    EXPECT_EQ(slicing->Pending(), 10u);
    engine.Step(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(slicing->WorkerCount(), 3);
    EXPECT_EQ(slicing->Delivered(), 10);
}
