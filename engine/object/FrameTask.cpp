/*
 * Ties coroutines to the scheduling record of their root task. Each awaitable here writes into
 * that record which handle to resume and what to wait for. Nested tasks share the record, so it
 * points at the innermost suspended one, and a finished child hands control straight back to its
 * parent.
 */
#include "engine/object/FrameTask.h"

#include "engine/base/Log.h"
#include "engine/object/TaskScheduler.h"
#include "engine/base/Time.h"

namespace eng {

coro::coroutine_handle<> FrameTask::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested task returns its parent's handle, so the parent goes on at once; only a root task
    // marks the record finished.
    if (p.continuation) {
        if (p.record) p.record->resume = p.continuation;
        return p.continuation;
    }
    if (p.record) p.record->finished = true;
    return coro::noop_coroutine();
}

void FrameTask::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type. It stops here, so an awaiting parent carries
        // on as if the child had completed.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("frame task threw: ") + e.what());
    } catch (...) {
        Log::Exception("frame task threw an unknown exception");
    }
}

coro::coroutine_handle<> FrameTask::await_suspend(Handle parent) noexcept {
    promise_type& child = m_handle.promise();
    // Must be set before the child runs, because Suspend dereferences it.
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->resume = m_handle;
    return m_handle;
}

namespace {
TaskRecord& Suspend(FrameTask::Handle h, TaskWait kind) {
    TaskRecord& r = *h.promise().record;
    r.resume = h;
    r.wait = kind;
    // Physics waits are stamped in fixed steps, the other kinds in frames.
    r.stamp = kind == TaskWait::PhysicsStep ? Time::FixedStepCount() : Time::FrameCount();
    return r;
}
}  // namespace

void NextFrame::await_suspend(FrameTask::Handle h) const { Suspend(h, TaskWait::NextFrame); }

void WaitSeconds::await_suspend(FrameTask::Handle h) const {
    TaskRecord& r = Suspend(h, TaskWait::ScaledTime);
    // An absolute deadline: at game time 10.0, waiting 0.5 gives 10.5.
    r.until = Time::GameTimeAsDouble() + seconds;
}

void WaitRealSeconds::await_suspend(FrameTask::Handle h) const {
    TaskRecord& r = Suspend(h, TaskWait::RealTime);
    r.until = Time::UnscaledTimeAsDouble() + seconds;
}

void WaitUntil::await_suspend(FrameTask::Handle h) {
    TaskRecord& r = Suspend(h, TaskWait::Condition);
    r.condition = std::move(condition);
    r.conditionWhile = false;
}

void WaitWhile::await_suspend(FrameTask::Handle h) {
    TaskRecord& r = Suspend(h, TaskWait::Condition);
    r.condition = std::move(condition);
    r.conditionWhile = true;
}

void EndOfFrame::await_suspend(FrameTask::Handle h) const { Suspend(h, TaskWait::EndOfFrame); }

void NextPhysicsStep::await_suspend(FrameTask::Handle h) const { Suspend(h, TaskWait::PhysicsStep); }

}  // namespace eng
