/*
 * Answers size queries by scanning the enabled components of an object for layout elements and
 * letting the one with the highest priority decide. It also tells layout groups which children to
 * leave out. Nothing is cached, so each call walks the components again.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

template <typename Getter>
float LayoutProperty(const RectTransform* rt, Getter get, float fallback) {
    if (!rt) return fallback;
    float value = fallback;
    int best = -1000000;
    for (const auto& c : rt->GetGameObject()->Components()) {
        if (!c->Enabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e) continue;
        float v = get(*e);
        // A negative value means the element has no say. It is dropped before priorities are
        // compared, so an element of priority 1 giving -1 does not hide one of priority 0 giving
        // 50.
        if (v < 0) continue;
        int p = e->LayoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best && v > value) {
            // Between equal priorities the larger value wins, whatever the component order.
            value = v;
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? LayoutProperty(
                           rt, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                     : LayoutProperty(
                           rt, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    float pref = axis == 0 ? LayoutProperty(
                                 rt, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                           : LayoutProperty(
                                 rt, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    // With a minimum of 80 and a preferred size of 50 the result is 80.
    return std::max(GetMinSize(rt, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? LayoutProperty(
                           rt, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                     : LayoutProperty(
                           rt, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    // Null counts as ignored, so the loop below can use the object freely.
    if (!rt || !rt->GetGameObject()->ActiveInHierarchy()) return true;
    for (const auto& c : rt->GetGameObject()->Components())
        if (auto* i = dynamic_cast<ILayoutIgnorer*>(c.get()); i && c->Enabled() && i->IgnoreLayout())
            return true;
    return false;
}

}  // namespace eng
