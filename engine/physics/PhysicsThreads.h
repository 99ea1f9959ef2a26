#pragma once
// The threads that step the physics: the stepping thread and a few workers of one process-wide pool,
// behind Bullet's task scheduler. A step is split into independent pieces (the pairs' contacts, the
// simulation islands, the bodies' motion), so its result does not depend on which thread ran which
// piece: the same scene stepped with the same inputs gives the same poses at any thread count.
//
// The browser build (and a desktop build on a Bullet without threading) has one thread.
namespace eng::PhysicsThreads {

/// Most threads a step may use (the stepping thread included).
constexpr int MAX_THREADS = 8;

/// Whether steps can use more than one thread in this build.
bool Available();
/// Threads a step uses now (1 to MAX_THREADS; 1 where not Available).
int Count();
/// Sets the threads of the steps that follow (clamped to 1..MAX_THREADS; 1 where not Available).
/// Workers are started once and kept for the life of the process.
void SetCount(int threads);
/// `--physics-threads N` when given and valid, otherwise the hardware threads, 1 to 4.
int DefaultCount();
/// Applies DefaultCount() the first time it is called; later calls change nothing.
void EnsureConfigured();

/// What the shared loops cost, in CPU time, while measuring is on (off at first): a benchmark on a
/// machine that other work shares takes a step's length with a core for each thread from it, as the
/// stepping thread's CPU time outside the shared loops plus each loop's makespan.
struct LoopCosts {
    long long loops = 0;   ///< shared loops run
    double callerMs = 0;   ///< CPU time of the calling thread inside them, waiting included
    double busiestMs = 0;  ///< per loop, its chunks' CPU times claimed in order by the first free of
                           ///< Count() threads: the loop's length with a core each; summed
};
void SetMeasuring(bool on);
LoopCosts Costs();

}  // namespace eng::PhysicsThreads
