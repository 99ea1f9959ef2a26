#include "engine/slicing/SlicingSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/Log.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Engine.h"

namespace eng {

SlicingSystem::SlicingSystem(int workers, int maxInFlight) : m_maxInFlight(maxInFlight) {
    if (workers < 0) workers = DefaultWorkerCount();
    // Frames of real-time runs are kept short; headless and offscreen runs keep every delivery where
    // it falls, so that they repeat frame for frame on any machine.
    if (Engine* engine = Engine::Current(); engine && !engine->Config().headless && !engine->Config().offscreen)
        m_budget = DEFAULT_DELIVERY_BUDGET;
    m_pools.push_back(std::make_unique<SliceWorkerPool>(std::min(workers, MAX_WORKERS), m_maxInFlight));
}

SlicingSystem::~SlicingSystem() = default;

SlicingSystem* SlicingSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<SlicingSystem>() : nullptr;
}

int SlicingSystem::DefaultWorkerCount() {
    if (!SliceWorkerPool::THREADS_AVAILABLE) return 0;
    if (auto v = CommandLine::Get("slicing-workers")) {
        long long n = 0;
        if (CommandLine::ToInt(*v, n) && n >= 0 && n <= MAX_WORKERS) return static_cast<int>(n);
        Log::Warning("--slicing-workers needs a whole number from 0 to " + std::to_string(MAX_WORKERS) +
                     "; using the default");
    }
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware / 2, 1, 4);
}

void SlicingSystem::Submit(SliceWorkerPool::Work work, SliceWorkerPool::Completion done) {
    m_pools.back()->Submit(std::move(work), std::move(done));
}

void SlicingSystem::SetWorkerCount(int workers) {
    workers = std::clamp(workers, 0, MAX_WORKERS);
    if (workers == WorkerCount()) return;
    m_pools.push_back(std::make_unique<SliceWorkerPool>(workers, m_maxInFlight));
}

size_t SlicingSystem::Pending() const {
    size_t n = 0;
    for (const auto& pool : m_pools) n += pool->Pending();
    return n;
}

void SlicingSystem::BeforeUpdate() {
    // Older pools hold older jobs: deliver them first to keep the order of requests.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const size_t pools = m_pools.size();
    size_t drained = 0;
    for (size_t i = 0; i < pools; ++i) {
        double left = 0.0;
        if (m_budget > 0.0) {
            left = m_budget - std::chrono::duration<double>(Clock::now() - start).count();
            if (left <= 0.0) break;
        }
        m_delivered += static_cast<int64_t>(m_pools[i]->Deliver(left));
        if (m_pools[i]->Pending() > 0) break;  // the newer pools' jobs come after this one's
        ++drained;
    }
    drained = std::min(drained, pools - 1);
    if (drained > 0) m_pools.erase(m_pools.begin(), m_pools.begin() + static_cast<std::ptrdiff_t>(drained));
}

void SlicingSystem::Shutdown() {
    m_pools.clear();
    // Whatever still submits during the rest of the teardown runs inline and is never delivered.
    m_pools.push_back(std::make_unique<SliceWorkerPool>(0, m_maxInFlight));
}

}  // namespace eng
