/*
 * Runs coroutines on behalf of behaviours and resumes each when its wait is due. Start runs a task
 * at once up to its first suspension; later calls to Run, one wait group at a time, carry it on.
 * Ending a task takes two steps: Destroy frees the coroutine and empties the record's root, and
 * Compact later removes the empty records. m_running counts the resumes in progress, and Start and
 * Run compact only when it is zero, because a task body may itself start or stop tasks.
 */
#include "engine/object/TaskScheduler.h"

#include "engine/base/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/base/Time.h"

namespace eng {

TaskScheduler::TaskScheduler() = default;
TaskScheduler::~TaskScheduler() { Clear(); }

TaskHandle TaskScheduler::Start(Behaviour* host, FrameTask task) {
    if (!host || !task.Valid()) return {};
    GameObject* go = host->GetGameObject();
    if (!go || !go->ActiveInHierarchy() || host->IsDestroyPending()) {
        Log::Warning("a frame task could not start: its host '" + (go ? go->Name() : std::string("?")) +
                     "' is inactive or destroyed", LogName(host));
        return {};
    }
    auto rec = std::make_unique<TaskRecord>();
    TaskRecord& r = *rec;
    r.id = m_nextId++;
    r.hostSlot = host->Slot();
    r.hostGeneration = host->Generation();
    r.root = task.Release();
    // The promise keeps this address, which holds because the record lives on the heap and only
    // its unique_ptr moves.
    r.root.promise().record = &r;
    r.resume = r.root;
    m_byId[r.id] = &r;
    m_records.push_back(std::move(rec));
    // Counted before the first resume, since StopAll returns early at zero and Destroy takes the
    // count back.
    ++host->m_taskCount;
    TaskHandle handle{r.id};
    Resume(r);
    if (r.finished || r.stopped) {
        Destroy(r);
        m_needsCompact = true;
        if (m_running == 0) Compact();
    }
    return handle;
}

void TaskScheduler::Resume(TaskRecord& r) {
    // Cleared before the resume, not after, so a wait recorded while the body runs survives.
    r.wait = TaskWait::None;
    r.condition = nullptr;
    r.running = true;
    ++m_running;
    r.resume.resume();
    --m_running;
    r.running = false;
}

void TaskScheduler::Destroy(TaskRecord& r) {
    // An empty root marks a task already destroyed, so the host's count drops only once.
    if (!r.root) return;
    if (Object* host = Object::Resolve(r.hostSlot, r.hostGeneration)) --static_cast<Behaviour*>(host)->m_taskCount;
    m_byId.erase(r.id);
    // The record is emptied before the frame goes, so destructors of the coroutine's locals that
    // call Stop find nothing left to destroy.
    FrameTask::Handle root = r.root;
    r.root = {};
    r.resume = {};
    r.finished = true;
    root.destroy();
}

void TaskScheduler::Stop(TaskHandle handle) {
    auto it = m_byId.find(handle.id);
    if (it == m_byId.end()) return;
    TaskRecord& r = *it->second;
    r.stopped = true;
    m_needsCompact = true;
    // A coroutine must be suspended to be destroyed; a running one is only flagged, and Start or
    // Run destroys it once Resume returns.
    if (!r.running) Destroy(r);
}

void TaskScheduler::StopAll(const Behaviour* host) {
    if (!host || host->m_taskCount == 0) return;
    for (auto& rec : m_records) {
        TaskRecord& r = *rec;
        if (!r.root || r.hostSlot != host->Slot() || r.hostGeneration != host->Generation()) continue;
        r.stopped = true;
        m_needsCompact = true;
        if (!r.running) Destroy(r);
    }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const { return m_byId.count(handle.id) != 0; }

void TaskScheduler::Run(TaskWait group) {
    const int64_t frame = Time::FrameCount();
    const int64_t fixedStep = Time::FixedStepCount();
    // Tasks started during this pass are appended past count and wait for a later Run.
    const size_t count = m_records.size();
    for (size_t i = 0; i < count; ++i) {
        TaskRecord& r = *m_records[i];
        if (!r.root || r.stopped || r.running) continue;
        bool ready = false;
        switch (r.wait) {
            case TaskWait::NextFrame:
                // With a stamp of 10 the task is ready from frame 11, however often the group runs
                // in frame 10.
                ready = group == TaskWait::NextFrame && frame > r.stamp;
                break;
            case TaskWait::ScaledTime:
                // The tolerance absorbs rounding in the summed time: 0.9999999995 already
                // satisfies an until of 1.0.
                ready = group == TaskWait::NextFrame && frame > r.stamp && Time::GameTimeAsDouble() + 1e-9 >= r.until;
                break;
            case TaskWait::RealTime:
                ready = group == TaskWait::NextFrame && frame > r.stamp &&
                        Time::UnscaledTimeAsDouble() + 1e-9 >= r.until;
                break;
            case TaskWait::Condition:
                if (group == TaskWait::NextFrame && frame > r.stamp) {
                    // An empty condition counts as true; conditionWhile turns the test round, so
                    // the task waits until the condition fails.
                    bool holds = r.condition ? r.condition() : true;
                    ready = r.conditionWhile ? !holds : holds;
                }
                break;
            case TaskWait::EndOfFrame:
                ready = group == TaskWait::EndOfFrame;
                break;
            case TaskWait::PhysicsStep:
                ready = group == TaskWait::PhysicsStep && fixedStep > r.stamp;
                break;
            case TaskWait::None:
                break;
        }
        if (!ready) continue;
        // The host may have gone between the wait and now.
        if (!Object::Resolve(r.hostSlot, r.hostGeneration)) {
            r.stopped = true;
        } else {
            Resume(r);
        }
        if (r.finished || r.stopped) {
            Destroy(r);
            m_needsCompact = true;
        }
    }
    if (m_needsCompact && m_running == 0) Compact();
}

void TaskScheduler::Compact() {
    size_t w = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->root) {
            // Survivors slide down in start order, and the pointers in m_byId stay valid.
            if (w != i) m_records[w] = std::move(m_records[i]);
            ++w;
        }
    }
    m_records.resize(w);
    m_needsCompact = false;
}

// Host counts are left as they are, and m_nextId keeps counting, so an old handle cannot match a
// later task.
void TaskScheduler::Clear() {
    for (auto& rec : m_records)
        if (rec->root) {
            rec->root.destroy();
            rec->root = {};
        }
    m_records.clear();
    m_byId.clear();
}

}  // namespace eng
