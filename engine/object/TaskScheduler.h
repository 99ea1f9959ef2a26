#pragma once
// Runs frame tasks at their points of the frame. Owned by the engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/FrameTask.h"

namespace eng {

class Behaviour;

struct TaskRecord {
    uint64_t id = 0;
    uint32_t hostSlot = 0, hostGeneration = 0;
    FrameTask::Handle root;
    coro::coroutine_handle<> resume;
    TaskWait wait = TaskWait::None;
    int64_t stamp = 0;  ///< frame or fixed-step count when the wait began
    double until = 0.0;
    std::function<bool()> condition;
    bool conditionWhile = false;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();

    TaskHandle Start(Behaviour* host, FrameTask task);
    void Stop(TaskHandle handle);
    void StopAll(const Behaviour* host);
    bool IsRunning(TaskHandle handle) const;
    size_t Count() const { return m_byId.size(); }

    /// Resumes the tasks whose wait of kind `group` is over. Groups: PhysicsStep (step 2),
    /// NextFrame (step 3: next frame, times and conditions), EndOfFrame (step 7).
    void Run(TaskWait group);
    /// Destroys every task (engine shutdown).
    void Clear();

private:
    void Resume(TaskRecord& r);
    void Destroy(TaskRecord& r);
    void Compact();
    std::vector<std::unique_ptr<TaskRecord>> m_records;
    std::unordered_map<uint64_t, TaskRecord*> m_byId;
    uint64_t m_nextId = 1;
    int m_running = 0;
    bool m_needsCompact = false;
};

}  // namespace eng
