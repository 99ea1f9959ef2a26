#pragma once
// A small pool of worker threads for cutting jobs. The owner's thread (the main thread) submits jobs and
// later calls Deliver, which runs the completions on that thread in submission order; the work itself
// runs on a worker, or inline when the pool has no workers (the browser build, or by setting).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class SliceWorkerPool {
public:
    using Work = std::function<void()>;
    /// Runs on the owner's thread; `error` is set when the work threw.
    using Completion = std::function<void(std::exception_ptr error)>;

    /// Whether this build can run worker threads at all (false in a browser build without threads).
    static constexpr bool THREADS_AVAILABLE =
#if defined(ZD_SLICING_NO_THREADS) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
        false;
#else
        true;
#endif

    /// `workers` threads (0: all work runs inline on the owner's thread; clamped to 0 when the build has no
    /// threads). At most `maxInFlight` jobs wait or run on the workers at once; see Submit.
    explicit SliceWorkerPool(int workers, int maxInFlight = 32);
    /// Joins the workers. Work not yet started is dropped and undelivered completions are never called.
    ~SliceWorkerPool();
    SliceWorkerPool(const SliceWorkerPool&) = delete;
    SliceWorkerPool& operator=(const SliceWorkerPool&) = delete;

    /// Queues `work`; `done` runs at a later Deliver. When the workers already hold `maxInFlight`
    /// unfinished jobs (or there are none), the work runs here and now instead, so the queue stays bounded
    /// and every job still finishes by the next Deliver.
    void Submit(Work work, Completion done);
    /// Runs the completions of every job submitted before this call, in submission order. A job that no
    /// worker has started yet is run here; one that is running is waited for. Jobs submitted by the
    /// completions themselves wait for the next Deliver. Returns the number of completions run.
    /// With a budget (seconds, > 0) delivery stops once that much time has passed, after at least
    /// one completion: the rest keep their order and wait for the next Deliver.
    size_t Deliver(double budgetSeconds = 0.0);
    /// Blocks until every submitted job's work has finished (without running any of it here).
    void WaitIdle();

    int WorkerCount() const { return static_cast<int>(m_threads.size()); }
    int MaxInFlight() const { return m_maxInFlight; }
    /// Submitted jobs whose completion has not run yet.
    size_t Pending() const;

private:
    enum class State { Queued, Running, Finished };
    struct Job {
        Work work;
        Completion done;
        std::exception_ptr error;
        State state = State::Queued;
    };

    void WorkerLoop();
    static void Run(Job& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      ///< workers: a job was queued, or the pool is stopping
    std::condition_variable m_finished;  ///< owner: a job finished
    std::deque<std::shared_ptr<Job>> m_jobs;    ///< all undelivered jobs, in submission order
    std::deque<std::shared_ptr<Job>> m_queue;   ///< jobs no one has started yet
    size_t m_unfinished = 0;                    ///< jobs queued or running on a worker
    int m_idle = 0;                             ///< workers waiting for a job
    const Job* m_awaited = nullptr;             ///< the job the owner waits for in Deliver
    bool m_awaitIdle = false;                   ///< the owner waits in WaitIdle
    int m_maxInFlight;
    bool m_stopping = false;
    bool m_delivering = false;  ///< owner's thread only
    std::vector<std::thread> m_threads;
};

}  // namespace eng
