#pragma once
// Placed in a scene to start play at a given level and stage: overrides the progress counters as
// soon as the game-core facade exists, then removes its object.
#include "engine/object/Behaviour.h"

namespace ZDGameplay {

class LevelStageOverrider : public eng::Behaviour {
public:
    int level = 0;
    int stage = 0;

    void Awake() override;
    void Reflect(eng::FieldVisitor& v) override;

private:
    eng::FrameTask ApplyWhenReady();
    void Apply();
};

}  // namespace ZDGameplay
