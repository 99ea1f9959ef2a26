#pragma once
// A headless engine with a fixed frame time, for tests: step frames, inspect objects.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Time.h"

namespace zdtest {

/// A fresh folder under the system's temporary folder, removed by the caller (or left for inspection).
inline std::string MakeTempDir(const std::string& tag = "zdtest") {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

class TestEngine {
public:
    /// `modules` installs the standard systems (physics, audio, ...) as the game has them.
    /// The preference store and saved files go to `dataDir`, or to a new temporary folder.
    explicit TestEngine(float frameSeconds = 0.02f, bool modules = true, std::string dataDir = "")
        : m_dt(frameSeconds), m_dataDir(dataDir.empty() ? MakeTempDir() : dataDir), m_ownsDir(dataDir.empty()) {
        eng::EngineConfig config;
        config.headless = true;
        config.installModules = modules;
        config.dataDir = m_dataDir;
        m_engine = std::make_unique<eng::Engine>(config);
    }
    ~TestEngine() {
        m_engine.reset();
        std::error_code ec;
        if (m_ownsDir) std::filesystem::remove_all(m_dataDir, ec);
    }
    const std::string& DataDir() const { return m_dataDir; }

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
    std::string m_dataDir;
    bool m_ownsDir;
    std::unique_ptr<eng::Engine> m_engine;
};

}  // namespace zdtest
