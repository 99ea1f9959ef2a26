#pragma once
// What the touch controllers drive. Offsets are in screen widths (x right, y up).
#include "engine/base/Vector2.h"

namespace ZDGameplay {

/// Driven by VirtualJoystick: the offset from the stick's anchor, clamped to its follow distance.
class IJoyControllable {
public:
    virtual ~IJoyControllable() = default;
    virtual void ControlChanged(eng::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

/// Driven by DragControl: the finger's movement since the previous update.
class IDragControllable {
public:
    virtual ~IDragControllable() = default;
    virtual void ControlChanged(eng::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

/// Driven by OffsetControl: the finger's movement since the press.
class IOffsetControllable {
public:
    virtual ~IOffsetControllable() = default;
    virtual void ControlChanged(eng::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

}  // namespace ZDGameplay
