/*
 * Pins down what SliceWorkerPool promises the thread that owns it: a job may run on a worker,
 * inside Submit or inside Deliver, but its completion runs only in Deliver and in submission
 * order. The tests submit pairs of job and completion, call Deliver, then compare counts, thread
 * ids and an order log. Where a test needs a known state, a promise and a shared future hold the
 * worker in place, so the result does not hang on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/slicing/SliceWorkerPool.h"

using eng::SliceWorkerPool;

TEST(SliceWorkerPool, CompletionsRunOnTheOwnerInSubmissionOrder) {
    const auto owner = std::this_thread::get_id();
    // With 0 workers the jobs must run on the owner itself. With 4, jobs can finish out of order,
    // which the completions must hide.
    for (int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        SliceWorkerPool pool(workers);
        constexpr int JOBS = 24;
        // Sized up front, with one element per job, so workers write without a lock. `order` needs
        // none either: only completions touch it, on this thread.
        std::vector<std::thread::id> ranOn(JOBS);
        std::vector<int> order;
        for (int i = 0; i < JOBS; ++i) {
            pool.Submit([&, i] { ranOn[i] = std::this_thread::get_id(); },
                        [&, i](std::exception_ptr e) {
                            EXPECT_FALSE(e);
                            EXPECT_EQ(std::this_thread::get_id(), owner);
                            order.push_back(i);
                        });
        }
        // Without this wait Deliver could run leftover jobs itself, and the check that workers ran
        // them would fail.
        pool.WaitIdle();
        EXPECT_TRUE(order.empty()) << "completions wait for Deliver";
        EXPECT_EQ(pool.Pending(), static_cast<size_t>(JOBS));
        EXPECT_EQ(pool.Deliver(), static_cast<size_t>(JOBS));
        ASSERT_EQ(order.size(), static_cast<size_t>(JOBS));
        for (int i = 0; i < JOBS; ++i) {
            EXPECT_EQ(order[i], i);
            if (workers == 0) {
                EXPECT_EQ(ranOn[i], owner);
            } else {
                EXPECT_NE(ranOn[i], owner);
            }
        }
        EXPECT_EQ(pool.Pending(), 0u);
        EXPECT_EQ(pool.Deliver(), 0u);
    }
}

// The frame's deadline holds even when the workers are stuck: Deliver runs waiting jobs itself.
TEST(SliceWorkerPool, DeliverRunsJobsNoWorkerHasReached) {
    SliceWorkerPool pool(1);
    std::promise<void> started, unblock;
    std::shared_future<void> gate = unblock.get_future().share();
    std::thread::id bRanOn;
    std::vector<char> delivered;
    pool.Submit(
        [&] {
            started.set_value();
            gate.wait();  // only job B can open the gate, and the one worker is here
        },
        [&](std::exception_ptr) { delivered.push_back('A'); });
    // B may be submitted only once the worker is inside A. Otherwise Deliver could take A and
    // leave B to the worker.
    started.get_future().wait();
    pool.Submit(
        [&] {
            bRanOn = std::this_thread::get_id();
            unblock.set_value();
        },
        [&](std::exception_ptr) { delivered.push_back('B'); });
    // A is first in order but cannot finish until B has run, so a Deliver that merely waited for A
    // would hang. B finishes first and is still delivered second.
    EXPECT_EQ(pool.Deliver(), 2u);
    EXPECT_EQ(bRanOn, std::this_thread::get_id());
    EXPECT_EQ(delivered, (std::vector<char>{'A', 'B'}));
}

TEST(SliceWorkerPool, WorkBeyondTheBoundRunsOnTheSubmitter) {
    // The second argument bounds the jobs in flight: A running and B queued reach 2, so C runs
    // inside Submit.
    SliceWorkerPool pool(1, 2);
    std::promise<void> started, unblock;
    std::shared_future<void> gate = unblock.get_future().share();
    std::vector<char> delivered;
    pool.Submit(
        [&] {
            started.set_value();
            gate.wait();
        },
        [&](std::exception_ptr) { delivered.push_back('A'); });
    started.get_future().wait();
    std::atomic<bool> bRan{false};
    pool.Submit([&] { bRan = true; }, [&](std::exception_ptr) { delivered.push_back('B'); });
    std::thread::id cRanOn;
    pool.Submit([&] { cRanOn = std::this_thread::get_id(); }, [&](std::exception_ptr) { delivered.push_back('C'); });
    EXPECT_EQ(cRanOn, std::this_thread::get_id()) << "two jobs already in flight: the third runs at once, here";
    EXPECT_FALSE(bRan);
    // The gate must open before Deliver, which has to wait for A; no job here opens it.
    unblock.set_value();
    EXPECT_EQ(pool.Deliver(), 3u);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(delivered, (std::vector<char>{'A', 'B', 'C'}));
}

TEST(SliceWorkerPool, ErrorsReachTheirCompletionAndJobsFromCompletionsWaitAFrame) {
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        SliceWorkerPool pool(workers);
        std::vector<std::string> log;
        pool.Submit([] { throw std::runtime_error("bad mesh"); },
                    [&](std::exception_ptr e) {
                        try {
                            if (e) std::rethrow_exception(e);
                            log.push_back("no error");
                        } catch (const std::runtime_error& err) {
                            log.push_back(err.what());
                        }
                        // Submitted while Deliver is running, so it belongs to the next call: the
                        // first returns 2, not 3.
                        pool.Submit([] {}, [&](std::exception_ptr) { log.push_back("follow-up"); });
                    });
        pool.Submit([] {}, [&](std::exception_ptr e) { log.push_back(e ? "error" : "ok"); });
        EXPECT_EQ(pool.Deliver(), 2u);
        EXPECT_EQ(log, (std::vector<std::string>{"bad mesh", "ok"}));
        EXPECT_EQ(pool.Deliver(), 1u);
        EXPECT_EQ(log.back(), "follow-up");
    }
}

TEST(SliceWorkerPool, DestroyingWithJobsInFlightNeitherHangsNorCompletes) {
    int completions = 0;
    {
        SliceWorkerPool pool(2);
        for (int i = 0; i < 50; ++i) {
            // Fifty yielding jobs on two workers make it likely that some are unfinished when the
            // pool leaves scope. The counter is declared outside so that it can be read after the
            // destructor.
            pool.Submit([] { std::this_thread::yield(); }, [&](std::exception_ptr) { ++completions; });
        }
    }
    EXPECT_EQ(completions, 0);
}

// A burst whose completions are slow is spread over several deliveries, in order, at least one each.
TEST(SliceWorkerPool, ABudgetSpreadsABurstOverDeliveriesInOrder) {
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        SliceWorkerPool pool(workers);
        constexpr int JOBS = 12;
        std::vector<int> order;
        for (int i = 0; i < JOBS; ++i)
            pool.Submit([] {},
                        [&, i](std::exception_ptr) {
                            order.push_back(i);
                            std::this_thread::sleep_for(std::chrono::milliseconds(3));
                        });
        int deliveries = 0;
        while (pool.Pending() > 0) {
            // Taken as seconds, 0.005 leaves room to start a second 3 ms completion but not a
            // third, so 12 jobs need about six calls. The test asks for three, to allow for
            // timing.
            const size_t n = pool.Deliver(0.005);
            EXPECT_GE(n, 1u);
            EXPECT_LT(n, static_cast<size_t>(JOBS));
            ++deliveries;
        }
        EXPECT_GE(deliveries, 3);
        ASSERT_EQ(order.size(), static_cast<size_t>(JOBS));
        for (int i = 0; i < JOBS; ++i) EXPECT_EQ(order[i], i);
        // A budget far too small still delivers one per call.
        for (int i = 0; i < 3; ++i) pool.Submit([] {}, [](std::exception_ptr) {});
        EXPECT_EQ(pool.Deliver(1e-9), 1u);
        EXPECT_EQ(pool.Deliver(), 2u);
    }
}
