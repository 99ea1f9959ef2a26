/*
 * Combines the settings of the canvas groups on an object and its ancestors. The three static
 * queries share one upward walk and differ only in what they gather and when they stop. Nothing is
 * cached, so each query reads the current hierarchy.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"

namespace eng {

void CanvasGroup::SetAlpha(float a) {
    m_alpha = Mathf::Clamp01(a);
    UIChanges::Mark();
}

namespace {
// Ends when fn returns false or after an object with an ignoring group. The stop waits until the
// object's other groups are visited; disabled groups are skipped, their ignore flag included.
template <typename F>
void ForEachGroup(const GameObject* go, F&& fn) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->GetGameObject()->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->Enabled()) continue;
            if (!fn(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

// Two nested groups of alpha 0.5 give 0.25; no group, or a null object, gives 1.
float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
    bool allow = true;
    // The assignment is also the return value: the first group that forbids interaction ends the
    // walk.
    ForEachGroup(go, [&](const CanvasGroup& g) { return allow = g.Interactable(); });
    return allow;
}

bool CanvasGroup::GroupsAllowRaycast(const GameObject* go) {
    bool allow = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { return allow = g.BlocksRaycasts(); });
    return allow;
}

void CanvasGroup::Reflect(FieldVisitor& v) {
    v.Field("m_Alpha", m_alpha);
    v.Field("m_Interactable", m_interactable);
    v.Field("m_BlocksRaycasts", m_blocksRaycasts);
    v.Field("m_IgnoreParentGroups", m_ignoreParentGroups);
}

}  // namespace eng
