#pragma once
// Base of the layout groups: padding, child alignment, the children it places (active ones that do
// not ignore layout) and the sizes it reports to its own parent.
#include <vector>

#include "engine/object/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class RectTransform;

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    RectOffset Padding() const { return m_padding; }
    void SetPadding(RectOffset p) { m_padding = p; UIChanges::Mark(); }
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor a) { m_childAlignment = a; UIChanges::Mark(); }

    float MinWidth() const override { return m_totalMin[0]; }
    float PreferredWidth() const override { return m_totalPreferred[0]; }
    float FlexibleWidth() const override { return m_totalFlexible[0]; }
    float MinHeight() const override { return m_totalMin[1]; }
    float PreferredHeight() const override { return m_totalPreferred[1]; }
    float FlexibleHeight() const override { return m_totalFlexible[1]; }

    void Awake() override;
    void Reflect(FieldVisitor& v) override;

protected:
    /// Gathers the children to lay out (call at the start of each horizontal input pass).
    void CollectChildren();
    const std::vector<RectTransform*>& RectChildren() const { return m_rectChildren; }
    RectTransform* Rect() const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    /// Anchors the child to the top-left corner and places it `pos` from there along `axis`.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);

    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    float m_totalMin[2] = {0, 0}, m_totalPreferred[2] = {0, 0}, m_totalFlexible[2] = {0, 0};

private:
    std::vector<RectTransform*> m_rectChildren;  ///< transient, rebuilt each layout pass
};

}  // namespace eng
