#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameFigures.h"
#include "engine/runtime/RunReport.h"

namespace eng {
class Engine;
class RenderSystem;
}

namespace zdapp {

/// One run of zdgame in three steps, so that a host that owns the loop (a browser's animation frames)
/// can drive it: Start (flags, engine, first scene), Frame until it returns false, Finish (report,
/// shutdown).
class GameRun {
public:
    GameRun();
    ~GameRun();
    /// False when the run ends before its first frame (help, a content check, bad flags); see ExitCode.
    bool Start(int argc, char** argv);
    /// Runs one frame; false once the frame count is reached or the game asked to quit.
    bool Frame();
    /// Fills the run report's figures, writes it when asked to and shuts the engine down.
    int Finish();
    /// Puts the loop's own figures (frames, frame times, objects) into the run report.
    void PublishFigures();
    int ExitCode() const { return m_exitCode; }
    /// The run report as Finish saw it before the engine shut down (JSON text; empty until then).
    const std::string& FinalReport() const { return m_finalReport; }
    /// The caller paces frames (a browser's animation frames): no sleeping for the target frame rate.
    void SetPacedByCaller(bool paced) { m_pacedByCaller = paced; }

private:
    using Clock = std::chrono::steady_clock;
    bool Stop(int exitCode);

    std::unique_ptr<eng::Engine> m_engine;
    eng::RenderSystem* m_render = nullptr;  ///< owned by the engine
    std::vector<std::string> m_argStorage;  ///< the arguments after "--check-content=DIR" is split
    eng::DurationStats m_frameMs;
    eng::MemoryTrack m_memory;
    FrameFigures m_figures;
    std::string m_finalReport;
    Clock::time_point m_last;
    long long m_frames = -1;
    long long m_done = 0;
    double m_fixedDt = -1.0;
    bool m_flatOut = false;  ///< headless and offscreen runs go as fast as they can
    bool m_pacedByCaller = false;
    bool m_stopped = false;
    int m_exitCode = 0;
};

/// The whole run of zdgame: flags, engine, the frame loop and the report. Returns the exit code.
int Run(int argc, char** argv);

}  // namespace zdapp
