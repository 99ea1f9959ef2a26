#pragma once
// Frame tasks: coroutines that run across frames on a host behaviour.
//
//   eng::FrameTask Blink(int times) {
//       for (int i = 0; i < times; ++i) { Toggle(); co_await eng::WaitSeconds(0.5f); }
//   }
//   ...  StartTask(Blink(3));
//
// Created suspended: building one starts nothing; `host.StartTask(task)` runs its first step at once.
//
// GCC 12 may destroy a temporary of a co_await expression twice. Give WaitUntil/WaitWhile a
// condition that captures by reference (the task's own locals live as long as the wait), or build
// the awaitable as a named local first; never pass a lambda that owns heap data by value.
// A nested `co_await OtherTask()` runs the inner task to its end before the outer one goes on; the
// inner task's first step runs in the same frame, straight away.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/base/Coroutine.h"

namespace eng {

struct TaskRecord;

/// Identifies a started task; zero means none.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

class FrameTask {
public:
    struct promise_type {
        TaskRecord* record = nullptr;           ///< the root task's scheduling record
        coro::coroutine_handle<> continuation;  ///< the task awaiting this one, if nested

        FrameTask get_return_object() { return FrameTask(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : m_handle(h) {}
    FrameTask(FrameTask&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a task from another task nests it.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

enum class TaskWait : uint8_t { None, NextFrame, ScaledTime, RealTime, Condition, EndOfFrame, PhysicsStep };

/// Suspends until the next frame (resumes after Update).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
/// Suspends for seconds of scaled game time (never resumes while the time scale is 0).
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
/// Suspends for seconds of unscaled time.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
/// Suspends until the condition holds; checked once per frame after Update, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h);
    void await_resume() const noexcept {}
};
/// Suspends while the condition holds.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h);
    void await_resume() const noexcept {}
};
/// Suspends until the end of this frame (after rendering).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};
/// Suspends until after the next FixedUpdate.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace eng
