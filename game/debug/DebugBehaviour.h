#pragma once
// The base of every component of the developer tooling (overlay, menu, pages, widgets, console,
// test runner host). It counts the ones alive, so a run can show that the shipped start-up made none.
#include "engine/object/Behaviour.h"

namespace ZDDebug {

class DebugBehaviour : public eng::Behaviour {
public:
    DebugBehaviour() { ++s_alive; }
    ~DebugBehaviour() override { --s_alive; }
    DebugBehaviour(const DebugBehaviour&) = delete;
    DebugBehaviour& operator=(const DebugBehaviour&) = delete;
    /// Debug components alive now, in every scene.
    static int Alive() { return s_alive; }

private:
    static inline int s_alive = 0;
};

}  // namespace ZDDebug
