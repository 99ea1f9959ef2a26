/*
 * Holds the settings a row and a column have in common, and the measuring and placing passes that
 * use them. Subclasses pick the direction through isVertical. Setters only store the value and
 * mark the UI as changed; the children move when the passes run again.
 */
#pragma once
// A row or a column of children: spacing, whether the group sets the children's sizes (control) and
// whether they share the spare room (force expand).
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; UIChanges::Mark(); }
    bool ChildForceExpandWidth() const { return m_childForceExpandWidth; }
    bool ChildForceExpandHeight() const { return m_childForceExpandHeight; }
    bool ChildControlWidth() const { return m_childControlWidth; }
    bool ChildControlHeight() const { return m_childControlHeight; }
    void SetChildForceExpandWidth(bool on) { m_childForceExpandWidth = on; UIChanges::Mark(); }
    void SetChildForceExpandHeight(bool on) { m_childForceExpandHeight = on; UIChanges::Mark(); }
    void SetChildControlWidth(bool on) { m_childControlWidth = on; UIChanges::Mark(); }
    void SetChildControlHeight(bool on) { m_childControlHeight = on; UIChanges::Mark(); }
    void Reflect(FieldVisitor& v) override;

protected:
    // Axis 0 is x and width, axis 1 is y and height; isVertical names the stacking direction, not
    // the axis being handled.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float m_spacing = 0;
    // Expanding without control widens a child's slot but leaves the child's own size alone.
    bool m_childForceExpandWidth = true, m_childForceExpandHeight = true;
    bool m_childControlWidth = true, m_childControlHeight = true;

private:
    void GetChildSizes(RectTransform* child, int axis, bool control, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

}  // namespace eng
