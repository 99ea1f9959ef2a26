/*
 * Answers the layout queries with stored numbers instead of measuring anything. Each setter stores
 * its value unchecked and marks the UI as changed, and so do enabling and disabling, because both
 * can alter the sizes the object reports to its parent.
 */
#pragma once
// Overrides the layout sizes of its object (-1 leaves a size to the other components), or takes the
// object out of its parent's layout group.
#include "engine/object/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    bool IgnoreLayout() const override { return m_ignoreLayout; }
    void SetIgnoreLayout(bool on) { m_ignoreLayout = on; UIChanges::Mark(); }
    float MinWidth() const override { return m_minWidth; }
    float MinHeight() const override { return m_minHeight; }
    float PreferredWidth() const override { return m_preferredWidth; }
    float PreferredHeight() const override { return m_preferredHeight; }
    float FlexibleWidth() const override { return m_flexibleWidth; }
    float FlexibleHeight() const override { return m_flexibleHeight; }
    int LayoutPriority() const override { return m_layoutPriority; }
    void SetMinWidth(float v) { m_minWidth = v; UIChanges::Mark(); }
    void SetMinHeight(float v) { m_minHeight = v; UIChanges::Mark(); }
    void SetPreferredWidth(float v) { m_preferredWidth = v; UIChanges::Mark(); }
    void SetPreferredHeight(float v) { m_preferredHeight = v; UIChanges::Mark(); }
    void SetFlexibleWidth(float v) { m_flexibleWidth = v; UIChanges::Mark(); }
    void SetFlexibleHeight(float v) { m_flexibleHeight = v; UIChanges::Mark(); }
    void SetLayoutPriority(int p) { m_layoutPriority = p; UIChanges::Mark(); }
    void Reflect(FieldVisitor& v) override;

private:
    bool m_ignoreLayout = false;
    // Zero is a real size here, while a negative value gives no opinion. A preferred width of 120
    // beats a text's 200 at priority 0; left at -1, the 200 stands.
    float m_minWidth = -1, m_minHeight = -1;
    float m_preferredWidth = -1, m_preferredHeight = -1;
    float m_flexibleWidth = -1, m_flexibleHeight = -1;
    // One above the interface's default of 0, so sizes set here win over components that keep that
    // default.
    int m_layoutPriority = 1;
};

}  // namespace eng
