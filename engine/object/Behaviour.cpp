/*
 * Forwards task calls to the current ObjectWorld's scheduler, with this behaviour as the tasks'
 * owner.
 */
#include "engine/object/Behaviour.h"

#include "engine/object/ObjectWorld.h"
#include "engine/object/TaskScheduler.h"

namespace eng {

Behaviour::Behaviour() { m_isBehaviour = true; }

TaskHandle Behaviour::StartTask(FrameTask task) {
    ObjectWorld* w = ObjectWorld::Current();
    // Without a current world the task is not started and the caller gets a default handle.
    if (!w) return {};
    return w->Tasks().Start(this, std::move(task));
}

void Behaviour::StopTask(TaskHandle handle) {
    if (ObjectWorld* w = ObjectWorld::Current()) w->Tasks().Stop(handle);
}

void Behaviour::StopAllTasks() {
    if (ObjectWorld* w = ObjectWorld::Current()) w->Tasks().StopAll(this);
}

}  // namespace eng
