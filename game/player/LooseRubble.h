#pragma once
// A piece of rubble lying loose in a level (on the "DeadBrick" layer): when the creature's mouth
// touches it, it counts as swallowed at once, hops up, flies into the mouth and disappears.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/object/FrameTask.h"
#include "game/player/ICollectable.h"

class LooseRubble : public eng::Behaviour, public ICollectable {
public:
    bool CanBeCollected() const override { return !m_collected; }
    void Collected(eng::Transform* mouth) override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_hoverHeight = 0.6f;
    float m_hoverTime = 0.12f;
    float m_flightTime = 0.25f;

private:
    eng::FrameTask Fly(eng::Ref<eng::Transform> mouth);
    bool m_collected = false;
};
