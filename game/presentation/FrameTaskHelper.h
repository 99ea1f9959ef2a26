#pragma once
#include "engine/object/FrameTask.h"
#include "game/core/SceneSingleton.h"

/// The shared frame-task host, kept across scene loads: tasks started here outlive their starters.
class FrameTaskHelper : public ZDCore::Utils::SceneSingleton<FrameTaskHelper> {
public:
    eng::TaskHandle Run(eng::FrameTask task) { return StartTask(std::move(task)); }
    void Stop(eng::TaskHandle task) { StopTask(task); }
};
