#include <cstdio>
#include <cstdlib>
#include "engine/physics/PhysicsThreads.h"

#include <LinearMath/btThreads.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/CommandLine.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZD_CPU_RELAX() _mm_pause()
#elif defined(__aarch64__)
#define ZD_CPU_RELAX() asm volatile("yield")
#else
#define ZD_CPU_RELAX() ((void)0)
#endif

namespace eng::PhysicsThreads {

namespace {
bool g_configured = false;  // the count was set, by EnsureConfigured or by a caller
}

#if BT_THREADSAFE && !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))

namespace {

// Fork and join over one range at a time: the caller publishes the range, wakes the workers and takes
// chunks itself like them; each chunk is claimed once from a shared counter. Workers spin a little
// after their last chunk, since a step's parallel loops follow each other closely, then sleep. One
// instance lives as long as the process: Bullet numbers each thread once, for good.
class Scheduler : public btITaskScheduler {
public:
    Scheduler() : btITaskScheduler("zd") {}

    int getMaxNumThreads() const override { return MAX_THREADS; }
    int getNumThreads() const override { return m_count; }
    void setNumThreads(int threads) override {
        threads = std::clamp(threads, 1, MAX_THREADS);
        std::lock_guard<std::mutex> lock(m_mutex);
        while (static_cast<int>(m_threads.size()) < threads - 1) {
            int index = static_cast<int>(m_threads.size());
            m_threads.emplace_back([this, index] { WorkerLoop(index); });
        }
        m_count = threads;
    }

    void parallelFor(int begin, int end, int grain, const btIParallelForBody& body) override {
        if (end <= begin) return;
        Job job;
        job.body = &body;
        if (!Prepare(job, begin, end, grain)) {
            body.forLoop(begin, end);
            return;
        }
        Run(job);
    }

    btScalar parallelSum(int begin, int end, int grain, const btIParallelSumBody& body) override {
        if (end <= begin) return 0;
        Job job;
        job.sumBody = &body;
        if (!Prepare(job, begin, end, grain)) return body.sumLoop(begin, end);
        btScalar sums[MAX_CHUNKS] = {};
        job.sums = sums;
        Run(job);
        // Added in chunk order, whichever thread ran which chunk.
        btScalar total = 0;
        for (int i = 0; i < job.chunks; ++i) total += sums[i];
        return total;
    }

private:
    static constexpr int MAX_CHUNKS = 256;
    struct Job {
        const btIParallelForBody* body = nullptr;
        const btIParallelSumBody* sumBody = nullptr;
        btScalar* sums = nullptr;
        int begin = 0, end = 0, chunkSize = 1, chunks = 0;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
    };

    static thread_local bool t_inside;

    // False when the range runs inline: one thread, a nested loop, or a single chunk.
    bool Prepare(Job& job, int begin, int end, int grain) const {
        int n = end - begin;
        grain = std::max(grain, 1);
        if (m_count <= 1 || t_inside || n <= grain) return false;
        // A few chunks per thread, so that uneven pieces (islands of many sizes) even out.
        int chunkSize = std::max(grain, (n + m_count * 4 - 1) / (m_count * 4));
        int chunks = (n + chunkSize - 1) / chunkSize;
        if (chunks > MAX_CHUNKS) {
            chunkSize = (n + MAX_CHUNKS - 1) / MAX_CHUNKS;
            chunks = (n + chunkSize - 1) / chunkSize;
        }
        if (chunks <= 1) return false;
        job.begin = begin;
        job.end = end;
        job.chunkSize = chunkSize;
        job.chunks = chunks;
        return true;
    }

    void Run(Job& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_workersWanted = std::min(m_count - 1, job.chunks - 1);
            m_generation.fetch_add(1, std::memory_order_release);
        }
        m_wake.notify_all();
        t_inside = true;
        Work(job);
        t_inside = false;
        // Every chunk claimed: wait for those still running elsewhere, then for the workers to let go
        // of the job (it lives on this stack).
        for (int spin = 0; job.done.load(std::memory_order_acquire) < job.chunks; ++spin) {
            if (spin < SPINS)
                ZD_CPU_RELAX();
            else
                std::this_thread::yield();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = nullptr;
        m_left.wait(lock, [&] { return m_holding == 0; });
    }

    static void Work(Job& job) {
        for (;;) {
            int chunk = job.next.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= job.chunks) return;
            int b = job.begin + chunk * job.chunkSize;
            int e = std::min(job.end, b + job.chunkSize);
            if (job.body)
                job.body->forLoop(b, e);
            else
                job.sums[chunk] = job.sumBody->sumLoop(b, e);
            job.done.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    void WorkerLoop(int index) {
        t_inside = true;
        uint64_t seen = m_generation.load(std::memory_order_acquire);
        for (;;) {
            // A short spin catches the next loop of the same step without a sleep and a wake.
            for (int spin = 0; spin < SPINS && m_generation.load(std::memory_order_acquire) == seen; ++spin)
                ZD_CPU_RELAX();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_generation.load(std::memory_order_acquire) != seen; });
            seen = m_generation.load(std::memory_order_acquire);
            Job* job = m_job;
            if (!job || index >= m_workersWanted) continue;
            ++m_holding;
            lock.unlock();
            Work(*job);
            lock.lock();
            if (--m_holding == 0) m_left.notify_all();
        }
    }

    static constexpr int SPINS = 4000;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_left;
    std::vector<std::thread> m_threads;
    std::atomic<uint64_t> m_generation{0};
    Job* m_job = nullptr;
    int m_workersWanted = 0;
    int m_holding = 0;
    int m_count = 1;
};

thread_local bool Scheduler::t_inside = false;

Scheduler& Instance() {
    static Scheduler* scheduler = [] {
        // Bullet numbers threads in the order they first ask; the stepping thread asks first.
        (void)btGetCurrentThreadIndex();
        auto* s = new Scheduler();
        btSetTaskScheduler(s);
        return s;
    }();
    return *scheduler;
}

}  // namespace

bool Available() {
    return true;
}
int Count() {
    return Instance().getNumThreads();
}
void SetCount(int threads) {
    g_configured = true;
    Instance().setNumThreads(threads);
}

#else

bool Available() {
    return false;
}
int Count() {
    return 1;
}
void SetCount(int) {
    g_configured = true;
}

#endif

int DefaultCount() {
    if (!Available()) return 1;
    if (auto v = CommandLine::Get("physics-threads")) {
        long long n = 0;
        if (CommandLine::ToInt(*v, n) && n >= 1 && n <= MAX_THREADS) return static_cast<int>(n);
        Log::Warning("--physics-threads needs a whole number from 1 to " + std::to_string(MAX_THREADS) +
                     "; using the default");
    }
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, 4);
}

void EnsureConfigured() {
    if (g_configured) return;
    SetCount(DefaultCount());
}

}  // namespace eng::PhysicsThreads
