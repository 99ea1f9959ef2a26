/*
 * Runs file jobs one at a time on a background thread, or inline on the caller where threads are
 * not built in. Submit books the name and the job under one mutex and wakes the loop, which drops
 * the lock while a job works and takes it again to book the job off. IsPending and Flush read that
 * same shared state.
 */
#include "game/rivals/GhostFileWriter.h"

#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

namespace ZDGameplay {

// No threads: every job runs when it is handed over.
void GhostFileWriter::Submit(const std::string&, std::function<void()> job) {
    if (job) job();
}
bool GhostFileWriter::IsPending(const std::string&) { return false; }
void GhostFileWriter::Flush() {}
int GhostFileWriter::PendingCount() { return 0; }

}  // namespace ZDGameplay

#else

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace ZDGameplay {
namespace {

struct Job {
    std::string name;
    std::function<void()> work;
};

struct Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> jobs;
    // A multiset, because one name can be queued twice: with two jobs for it, the name stays
    // pending until the second has run.
    std::multiset<std::string> pending;
    bool running = false;  // a job is being run
    bool stop = false;
    std::thread thread;

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();  // what was handed off is still written
    }
    void Start() {
        if (!thread.joinable()) thread = std::thread([this] { Loop(); });
    }
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping with nothing left
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // Set before the unlock: the job has already left the deque, so Flush would otherwise
            // take an empty queue for finished work.
            running = true;
            lock.unlock();
            if (job.work) job.work();
            lock.lock();
            running = false;
            if (auto it = pending.find(job.name); it != pending.end()) pending.erase(it);
            if (jobs.empty()) idle.notify_all();
        }
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void GhostFileWriter::Submit(const std::string& name, std::function<void()> job) {
    Worker& w = TheWorker();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.Start();
        w.pending.insert(name);
        w.jobs.push_back({name, std::move(job)});
    }
    w.wake.notify_one();
}

bool GhostFileWriter::IsPending(const std::string& name) {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.pending.count(name) > 0;
}

void GhostFileWriter::Flush() {
    Worker& w = TheWorker();
    std::unique_lock<std::mutex> lock(w.mutex);
    // Must not be called from inside a job: running stays true until that job returns, so the wait
    // would never end.
    w.idle.wait(lock, [&w] { return w.jobs.empty() && !w.running; });
}

int GhostFileWriter::PendingCount() {
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> lock(w.mutex);
    return static_cast<int>(w.jobs.size()) + (w.running ? 1 : 0);
}

}  // namespace ZDGameplay

#endif
