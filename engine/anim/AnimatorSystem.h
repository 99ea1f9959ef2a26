#pragma once
#include <cstddef>
#include <vector>

#include "engine/runtime/EngineSystem.h"

namespace eng {

class Animator;

/// Advances every enabled animator of an active object once per frame, before LateUpdate.
class AnimatorSystem final : public EngineSystem {
public:
    const char* SystemName() const override { return "Animators"; }
    void Animate(float deltaTime) override;

    /// Called by animators as they are enabled and disabled.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t Count() const { return m_count; }

private:
    std::vector<Animator*> m_animators;  // null where one left during a pass
    size_t m_count = 0;
    bool m_iterating = false;
    bool m_holes = false;
};

}  // namespace eng
