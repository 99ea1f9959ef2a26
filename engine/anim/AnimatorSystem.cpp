/*
 * Walks the registered animators once per Animate call and keeps the list valid while they come
 * and go. Each animator stores its own slot in m_systemIndex, -1 when unregistered, so removal
 * needs no search.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"

namespace eng {

void AnimatorSystem::Add(Animator* animator) {
    // A slot already set means it is registered, so adding twice has no effect.
    if (!animator || animator->m_systemIndex >= 0) return;
    animator->m_systemIndex = static_cast<int>(m_animators.size());
    m_animators.push_back(animator);
    ++m_count;
}

void AnimatorSystem::Remove(Animator* animator) {
    if (!animator || animator->m_systemIndex < 0) return;
    const size_t at = static_cast<size_t>(animator->m_systemIndex);
    animator->m_systemIndex = -1;
    --m_count;
    if (m_iterating) {
        // Keep the order of the pass in progress; the hole is closed after it.
        m_animators[at] = nullptr;
        m_holes = true;
        return;
    }
    // Outside a pass the last animator fills the gap, so order is not kept. When the removed one
    // was last, the pop is enough.
    Animator* last = m_animators.back();
    m_animators.pop_back();
    if (at < m_animators.size()) {
        m_animators[at] = last;
        if (last) last->m_systemIndex = static_cast<int>(at);
    }
}

void AnimatorSystem::Animate(float deltaTime) {
    m_iterating = true;
    const float unscaled = Time::UnscaledDeltaTime();
    // Animators enabled during the pass join it at the end (index-based walk).
    for (size_t i = 0; i < m_animators.size(); ++i)
        if (Animator* a = m_animators[i]) a->Advance(deltaTime, unscaled);
    m_iterating = false;
    if (m_holes) {
        m_holes = false;
        m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), nullptr), m_animators.end());
        // Closing holes shifts the later animators, so their stored slots are renumbered.
        for (size_t i = 0; i < m_animators.size(); ++i) m_animators[i]->m_systemIndex = static_cast<int>(i);
    }
}

}  // namespace eng
