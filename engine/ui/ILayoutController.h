#pragma once
namespace eng {

/// Something that places or sizes rect transforms during the layout pass (layout groups place
/// their children; self controllers such as fitters size their own object). Horizontal first.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

/// A layout controller that sizes its own object; it runs before the object's layout group.
class ILayoutSelfController : public ILayoutController {};

}  // namespace eng
