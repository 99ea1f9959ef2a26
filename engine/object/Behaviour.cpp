#include "engine/object/Behaviour.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/TaskScheduler.h"

namespace eng {

Behaviour::Behaviour() { m_isBehaviour = true; }

TaskHandle Behaviour::StartTask(FrameTask task) {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->Tasks().Start(this, std::move(task));
}

void Behaviour::StopTask(TaskHandle handle) {
    if (Engine* e = Engine::Current()) e->Tasks().Stop(handle);
}

void Behaviour::StopAllTasks() {
    if (Engine* e = Engine::Current()) e->Tasks().StopAll(this);
}

}  // namespace eng
