#include "engine/slicing/SliceWorkerPool.h"

#include <algorithm>

namespace eng {

SliceWorkerPool::SliceWorkerPool(int workers, int maxInFlight) : m_maxInFlight(std::max(1, maxInFlight)) {
    if (!THREADS_AVAILABLE) workers = 0;
    workers = std::max(0, workers);
    m_threads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { WorkerLoop(); });
}

SliceWorkerPool::~SliceWorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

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

size_t SliceWorkerPool::Deliver() {
    if (m_delivering) return 0;  // called from a completion: the outer call delivers in order
    m_delivering = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_delivering};
    std::unique_lock lock(m_mutex);
    const size_t count = m_jobs.size();
    // Past their deadline and still waiting for a worker: do them here first, since a running job may
    // be waiting on one of them.
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Job> job = m_jobs[i];
        if (job->state != State::Queued) continue;
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), job));
        job->state = State::Running;
        lock.unlock();
        Run(*job);
        lock.lock();
        job->state = State::Finished;
        --m_unfinished;
    }
    for (size_t i = 0; i < count; ++i) {
        m_awaited = m_jobs.front().get();
        m_finished.wait(lock, [this] { return m_jobs.front()->state == State::Finished; });
        m_awaited = nullptr;
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        Completion done = std::move(job->done);
        if (done) done(job->error);
        lock.lock();
    }
    return count;
}

void SliceWorkerPool::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_awaitIdle = true;
    m_finished.wait(lock, [this] { return m_unfinished == 0; });
    m_awaitIdle = false;
}

size_t SliceWorkerPool::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size();
}

}  // namespace eng
