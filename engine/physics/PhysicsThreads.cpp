#include <cstdio>
#include <cstdlib>
#include "engine/physics/PhysicsThreads.h"

#include <LinearMath/btThreads.h>

#include <time.h>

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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Fork and join over one range at a time: the caller publishes the range, wakes the workers and takes
// chunks itself like them. A chunk is claimed with a ticket that carries the range's generation, so a
// worker that wakes late claims nothing of a range that is over, and the caller waits only for the
// chunks others claimed. Workers spin a little after their last chunk, since a step's parallel loops
// follow each other closely, then sleep. One instance lives as long as the process: Bullet numbers
// each thread once, for good.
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
        if (t_inside) {  // a loop inside a chunk
            body.forLoop(begin, end);
            return;
        }
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock() || !Plan(begin, end, grain)) {
            body.forLoop(begin, end);
            return;
        }
        m_body = &body;
        m_sumBody = nullptr;
        Run();
    }

    btScalar parallelSum(int begin, int end, int grain, const btIParallelSumBody& body) override {
        if (end <= begin) return 0;
        if (t_inside) return body.sumLoop(begin, end);
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock() || !Plan(begin, end, grain)) return body.sumLoop(begin, end);
        m_body = nullptr;
        m_sumBody = &body;
        Run();
        // Added in chunk order, whichever thread ran which chunk.
        btScalar total = 0;
        for (int i = 0; i < m_chunks; ++i) total += m_sums[i];
        return total;
    }

    void SetMeasuring(bool on) { m_measuring = on; }
    LoopCosts Costs() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_costs;
    }

private:
    static constexpr int MAX_CHUNKS = 256;
    static constexpr int SPINS = 4000;
    static thread_local bool t_inside;

    // The loop's length with a core for each thread: its chunks, at their CPU times, claimed in order
    // by whichever thread is free first.
    double Makespan() const {
        double freeAt[MAX_THREADS] = {};
        for (int c = 0; c < m_chunks; ++c) *std::min_element(freeAt, freeAt + m_count) += m_chunkMs[c];
        return *std::max_element(freeAt, freeAt + m_count);
    }

    // False when the range runs inline: one thread, or a single chunk.
    bool Plan(int begin, int end, int grain) {
        int n = end - begin;
        grain = std::max(grain, 1);
        if (m_count <= 1 || n <= grain) return false;
        // A few chunks per thread, so that uneven pieces (islands of many sizes) even out.
        int chunkSize = std::max(grain, (n + m_count * 4 - 1) / (m_count * 4));
        int chunks = (n + chunkSize - 1) / chunkSize;
        if (chunks > MAX_CHUNKS) {
            chunkSize = (n + MAX_CHUNKS - 1) / MAX_CHUNKS;
            chunks = (n + chunkSize - 1) / chunkSize;
        }
        if (chunks <= 1) return false;
        m_begin = begin;
        m_end = end;
        m_chunkSize = chunkSize;
        m_chunks = chunks;
        return true;
    }

    void Run() {
        double start = m_measuring ? ThreadCpuMs() : 0;
        uint64_t generation;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            generation = ++m_generation;
            m_done.store(0, std::memory_order_relaxed);
            m_ticket.store(generation << 32 | uint64_t(m_chunks) << 16, std::memory_order_release);
            m_workersWanted = std::min(m_count - 1, m_chunks - 1);
        }
        m_wake.notify_all();
        t_inside = true;
        Work(generation);
        t_inside = false;
        for (int spin = 0; m_done.load(std::memory_order_acquire) < m_chunks; ++spin) {
            if (spin < SPINS)
                ZD_CPU_RELAX();
            else
                std::this_thread::yield();
        }
        if (m_measuring) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_costs.loops;
            m_costs.callerMs += ThreadCpuMs() - start;
            m_costs.busiestMs += Makespan();
        }
    }

    // Claims and runs chunks of the range of `generation` until none is left. A ticket is the
    // generation, the range's chunk count and the next chunk: it alone decides a claim.
    void Work(uint64_t generation) {
        uint64_t ticket = m_ticket.load(std::memory_order_acquire);
        for (;;) {
            int chunk = int(ticket & 0xFFFFu);
            if ((ticket >> 32) != generation || chunk >= int((ticket >> 16) & 0xFFFFu)) return;
            if (!m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
            // The range's fields stay put until every claimed chunk is done.
            int b = m_begin + chunk * m_chunkSize;
            int e = std::min(m_end, b + m_chunkSize);
            double t0 = m_measuring ? ThreadCpuMs() : 0;
            if (m_body)
                m_body->forLoop(b, e);
            else
                m_sums[chunk] = m_sumBody->sumLoop(b, e);
            if (m_measuring) m_chunkMs[chunk] = ThreadCpuMs() - t0;  // read once the chunk is counted done
            m_done.fetch_add(1, std::memory_order_acq_rel);
            ticket = m_ticket.load(std::memory_order_acquire);
        }
    }

    void WorkerLoop(int index) {
        t_inside = true;
        uint64_t seen = 0;
        for (;;) {
            // A short spin catches the next loop of the same step without a sleep and a wake.
            for (int spin = 0; spin < SPINS && (m_ticket.load(std::memory_order_acquire) >> 32) == seen; ++spin)
                ZD_CPU_RELAX();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            bool wanted = index < m_workersWanted;
            lock.unlock();
            if (wanted) Work(seen);
        }
    }

    std::mutex m_busy;  // one range at a time; a second caller meanwhile runs its range inline
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    uint64_t m_generation = 0;           // under m_mutex
    std::atomic<uint64_t> m_ticket{0};   // generation << 32 | chunks << 16 | next chunk
    std::atomic<int> m_done{0};
    const btIParallelForBody* m_body = nullptr;
    const btIParallelSumBody* m_sumBody = nullptr;
    btScalar m_sums[MAX_CHUNKS] = {};
    int m_begin = 0, m_end = 0, m_chunkSize = 1, m_chunks = 0;
    int m_workersWanted = 0;
    int m_count = 1;
    std::atomic<bool> m_measuring{false};
    double m_chunkMs[MAX_CHUNKS] = {};  // each chunk's CPU time in the current loop
    LoopCosts m_costs;                   // under m_mutex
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
void SetMeasuring(bool on) {
    Instance().SetMeasuring(on);
}
LoopCosts Costs() {
    return Instance().Costs();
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
void SetMeasuring(bool) {}
LoopCosts Costs() {
    return {};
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
