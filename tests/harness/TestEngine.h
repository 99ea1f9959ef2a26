#pragma once
// A headless engine with a fixed frame time, for tests: step frames, inspect objects.
#include <memory>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace zdtest {

class TestEngine {
public:
    /// `modules` installs the standard systems (physics, audio, ...) as the game has them.
    explicit TestEngine(float frameSeconds = 0.02f, bool modules = true) : m_dt(frameSeconds) {
        eng::EngineConfig config;
        config.headless = true;
        config.installModules = modules;
        m_engine = std::make_unique<eng::Engine>(config);
    }
    ~TestEngine() { m_engine.reset(); }

    eng::Engine& Get() { return *m_engine; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_engine->Frame(m_dt);
    }
    void StepSeconds(float seconds) {
        int n = static_cast<int>(seconds / m_dt + 0.5f);
        Step(n);
    }
    void SetFrameTime(float dt) { m_dt = dt; }
    float FrameTime() const { return m_dt; }

private:
    float m_dt;
    std::unique_ptr<eng::Engine> m_engine;
};

}  // namespace zdtest
