#pragma once
// Writes ghost files off the frame: one worker thread runs the handed-off jobs in the order given.
// Where the build has no threads (the browser build without them) a job runs at once, on the
// caller's thread.
#include <functional>
#include <string>

namespace ZDGameplay {

class GhostFileWriter {
public:
    static constexpr bool THREADS_AVAILABLE =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        false;
#else
        true;
#endif
    /// Queues `job`; `name` is counted as being written until the job has run.
    static void Submit(const std::string& name, std::function<void()> job);
    /// True while a job for `name` waits or runs.
    static bool IsPending(const std::string& name);
    /// Blocks until every job handed off so far has run.
    static void Flush();
    /// How many jobs wait or run.
    static int PendingCount();
};

}  // namespace ZDGameplay
