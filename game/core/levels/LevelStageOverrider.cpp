/*
 * Writes its level and stage into the progress counters once and then destroys its own object.
 * Awake does this at once if the game core exists, or else leaves it to a task that waits for it.
 */
#include "game/core/levels/LevelStageOverrider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/Umbrella.h"

namespace ZDGameplay {

void LevelStageOverrider::Awake() {
    if (ZDCore::Umbrella::GameCore())
        Apply();
    else
        StartTask(ApplyWhenReady());
}

eng::FrameTask LevelStageOverrider::ApplyWhenReady() {
    co_await eng::WaitUntil([] { return ZDCore::Umbrella::GameCore() != nullptr; });
    Apply();
}

// Both callers make sure the game core exists first, so it is used unchecked.
void LevelStageOverrider::Apply() {
    auto& progress = ZDCore::Umbrella::GameCore()->ProgressManager();
    progress.OverrideLevel(level);
    progress.OverrideStage(stage);
    eng::Object::Destroy(GetGameObject());
}

void LevelStageOverrider::Reflect(eng::FieldVisitor& v) {
    v.Field("level", level);
    v.Field("stage", stage);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::LevelStageOverrider);
