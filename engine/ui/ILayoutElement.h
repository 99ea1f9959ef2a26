#pragma once
namespace eng {

/// Something with layout sizes (texts, images, layout groups, layout elements). A negative value
/// means "no opinion"; among the components of one object the highest priority wins, then the
/// largest value.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    /// Called bottom-up before the sizes of an axis are read (layout groups gather their children).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

/// A layout element that layout groups leave alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace eng
