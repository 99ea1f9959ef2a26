/*
 * Names the layout settings for a visitor, handing over the members themselves, so a value written
 * this way passes by the setters and their change mark.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/object/Reflect.h"

namespace eng {

void LayoutElement::Reflect(FieldVisitor& v) {
    v.Field("m_IgnoreLayout", m_ignoreLayout);
    v.Field("m_MinWidth", m_minWidth);
    v.Field("m_MinHeight", m_minHeight);
    v.Field("m_PreferredWidth", m_preferredWidth);
    v.Field("m_PreferredHeight", m_preferredHeight);
    v.Field("m_FlexibleWidth", m_flexibleWidth);
    v.Field("m_FlexibleHeight", m_flexibleHeight);
    v.Field("m_LayoutPriority", m_layoutPriority);
}

}  // namespace eng
