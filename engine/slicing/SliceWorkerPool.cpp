/*
 * Runs jobs on worker threads and hands their completions back to the owner in submission order. A
 * job sits in m_jobs until it is delivered and also in m_queue until someone starts it; whoever
 * takes it out of m_queue, a worker or Deliver, runs it. One mutex guards both deques, the job
 * states and the counters, and is released while work or a completion runs. Submit, Deliver and
 * WaitIdle are meant for the owner's thread.
 */
#include "engine/slicing/SliceWorkerPool.h"

#include <chrono>

#include <algorithm>

namespace eng {

SliceWorkerPool::SliceWorkerPool(int workers, int maxInFlight) : m_maxInFlight(std::max(1, maxInFlight)) {
    if (!THREADS_AVAILABLE) workers = 0;
    workers = std::max(0, workers);
    m_threads.reserve(static_cast<size_t>(workers));
    // Workers start before the constructor returns, so the members they use must be declared ahead
    // of m_threads.
    for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { WorkerLoop(); });
}

SliceWorkerPool::~SliceWorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker about to sleep cannot miss the stop. Work already
        // running is finished before join returns.
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

// Called without the lock. The exception is kept for the completion, since one escaping a worker
// thread would end the program.
void SliceWorkerPool::Run(Job& job) {
    try {
        job.work();
    } catch (...) {
        job.error = std::current_exception();
    }
    job.work = nullptr;  // release what the work captured as soon as it is done
}

void SliceWorkerPool::Submit(Work work, Completion done) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->done = std::move(done);
    bool inline_ = false, wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        // With a limit of 2 and two jobs unfinished, the third runs here. It is already in m_jobs,
        // so its completion still keeps its place.
        if (m_threads.empty() || m_unfinished >= static_cast<size_t>(m_maxInFlight)) {
            inline_ = true;
            job->state = State::Running;
        } else {
            m_queue.push_back(job);
            ++m_unfinished;
            wake = m_idle > 0;  // a busy worker takes the next job without being woken
        }
    }
    if (inline_) {
        Run(*job);
        // An inline job was never counted in m_unfinished, so only its state changes.
        std::lock_guard lock(m_mutex);
        job->state = State::Finished;
    } else if (wake) {
        m_wake.notify_one();
    }
}

void SliceWorkerPool::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_stopping && m_queue.empty()) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            --m_idle;
        }
        if (m_stopping) return;
        std::shared_ptr<Job> job = std::move(m_queue.front());
        m_queue.pop_front();
        job->state = State::Running;
        lock.unlock();
        Run(*job);
        lock.lock();
        job->state = State::Finished;
        --m_unfinished;
        // Wake the owner only for what it waits on, not for every job.
        if (m_awaited == job.get() || (m_awaitIdle && m_unfinished == 0)) m_finished.notify_all();
    }
}

size_t SliceWorkerPool::Deliver(double budgetSeconds) {
    if (m_delivering) return 0;  // called from a completion: the outer call delivers in order
    m_delivering = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_delivering};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(m_mutex);
    // Fixed before the loop, so jobs added by completions are left for the next call.
    const size_t count = m_jobs.size();
    size_t delivered = 0;
    while (delivered < count) {
        if (delivered > 0 && budgetSeconds > 0.0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds)
            break;
        // The next job in order: run it here when no worker has, or wait for it; while waiting, jobs
        // no worker has reached run here (a running job may be waiting on one of them).
        Job* front = m_jobs.front().get();
        while (front->state != State::Finished) {
            std::shared_ptr<Job> job;
            if (front->state == State::Queued) {
                job = m_jobs.front();
            } else if (!m_queue.empty()) {
                job = m_queue.front();
            } else {
                m_awaited = front;
                m_finished.wait(lock, [front] { return front->state == State::Finished; });
                m_awaited = nullptr;
                break;
            }
            // The job is still in m_queue in both cases; taking it out under the lock keeps a
            // worker from running it as well.
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), job));
            job->state = State::Running;
            lock.unlock();
            Run(*job);
            lock.lock();
            job->state = State::Finished;
            --m_unfinished;
        }
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released because the completion may call Submit, which takes the same mutex.
        lock.unlock();
        Completion done = std::move(job->done);
        if (done) done(job->error);
        lock.lock();
        ++delivered;
    }
    return delivered;
}

void SliceWorkerPool::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_awaitIdle = true;
    // The worker that brings the count to zero notifies because m_awaitIdle is set; completions
    // still wait for Deliver.
    m_finished.wait(lock, [this] { return m_unfinished == 0; });
    m_awaitIdle = false;
}

size_t SliceWorkerPool::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

}  // namespace eng
