#pragma once
// Reads the layout sizes of a UI object from its layout elements (see ILayoutElement).
namespace eng {

class RectTransform;

class LayoutUtility {
public:
    /// axis 0 horizontal, 1 vertical.
    static float GetMinSize(const RectTransform* rt, int axis);
    /// At least the minimum size.
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    static float GetMinWidth(const RectTransform* rt) { return GetMinSize(rt, 0); }
    static float GetPreferredWidth(const RectTransform* rt) { return GetPreferredSize(rt, 0); }
    static float GetMinHeight(const RectTransform* rt) { return GetMinSize(rt, 1); }
    static float GetPreferredHeight(const RectTransform* rt) { return GetPreferredSize(rt, 1); }
    /// Whether layout groups skip this child (inactive, or an enabled ignorer says so).
    static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace eng
