#pragma once
// Alpha, interactability and raycast blocking for a whole UI subtree.
#include "engine/object/Component.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class CanvasGroup : public Component {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    /// False: graphics under the group are not raycast targets (the pointer goes through them).
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    /// True: groups above this one do not affect the subtree.
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; UIChanges::Mark(); }

    /// Product of the alphas of the enabled groups on and above `go` (up to an ignoring group).
    static float GroupAlpha(const GameObject* go);
    /// Whether the groups on and above `go` let its controls be used.
    static bool GroupsAllowInteraction(const GameObject* go);
    static bool GroupsAllowRaycast(const GameObject* go);

    void Reflect(FieldVisitor& v) override;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace eng
