#pragma once
// The engine system that runs cutting jobs off the main thread and hands their results back at one
// fixed point of the frame: BeforeUpdate, before Start and Update. A job submitted during a frame is
// delivered at the next frame's BeforeUpdate at the latest (in the same frame when submitted earlier,
// in a fixed step), unless the frame's delivery budget ran out first.
#include <memory>
#include <vector>

#include "engine/runtime/EngineSystem.h"
#include "engine/slicing/SliceWorkerPool.h"

namespace eng {

class SlicingSystem final : public EngineSystem {
public:
    static constexpr int MAX_WORKERS = 16;
    static constexpr int DEFAULT_MAX_IN_FLIGHT = 32;
    static constexpr double DEFAULT_DELIVERY_BUDGET = 0.004;

    /// `workers` < 0 takes DefaultWorkerCount(); 0 runs every job inline on the main thread.
    explicit SlicingSystem(int workers = -1, int maxInFlight = DEFAULT_MAX_IN_FLIGHT);
    ~SlicingSystem() override;
    const char* SystemName() const override { return "Slicing"; }

    /// The running engine's slicing system, or null.
    static SlicingSystem* Current();
    /// `--slicing-workers N` when given and valid, otherwise half the hardware threads, 1 to 4; 0 in a
    /// build without threads.
    static int DefaultWorkerCount();

    /// Runs `work` on a worker (main thread only); `done` runs on the main thread at delivery.
    void Submit(SliceWorkerPool::Work work, SliceWorkerPool::Completion done);
    /// Changes the number of workers (0: inline). Jobs already submitted are still delivered, in order.
    void SetWorkerCount(int workers);
    int WorkerCount() const { return m_pools.back()->WorkerCount(); }
    /// Jobs submitted and not yet delivered.
    size_t Pending() const;
    /// Jobs delivered since start (for the run report).
    int64_t Delivered() const { return m_delivered; }
    /// Seconds of a frame that delivering may take (the completions build the pieces); past it the
    /// remaining results wait, in order, for the next frame, so a burst of cuts never stalls one.
    /// At least one result is delivered per frame. 0: everything submitted is delivered at once.
    /// Default 4 ms in real-time runs; 0 in headless and offscreen ones, which repeat frame for frame.
    void SetDeliveryBudget(double seconds) { m_budget = seconds > 0.0 ? seconds : 0.0; }
    double DeliveryBudget() const { return m_budget; }

    void BeforeUpdate() override;
    /// Drops undelivered jobs: the objects they would have cut are gone by now.
    void Shutdown() override;

private:
    /// The current pool last; older ones keep their jobs until delivered after a change of workers.
    std::vector<std::unique_ptr<SliceWorkerPool>> m_pools;
    int m_maxInFlight;
    int64_t m_delivered = 0;
    double m_budget = 0.0;
};

}  // namespace eng
