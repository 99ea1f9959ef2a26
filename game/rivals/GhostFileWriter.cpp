#include "game/rivals/GhostFileWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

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
    if constexpr (!THREADS_AVAILABLE) {
        if (job) job();
        return;
    }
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
    if constexpr (!THREADS_AVAILABLE) return false;
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.pending.count(name) > 0;
}

void GhostFileWriter::Flush() {
    if constexpr (!THREADS_AVAILABLE) return;
    Worker& w = TheWorker();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.idle.wait(lock, [&w] { return w.jobs.empty() && !w.running; });
}

int GhostFileWriter::PendingCount() {
    if constexpr (!THREADS_AVAILABLE) return 0;
    Worker& w = TheWorker();
    std::lock_guard<std::mutex> lock(w.mutex);
    return static_cast<int>(w.jobs.size()) + (w.running ? 1 : 0);
}

}  // namespace ZDGameplay
