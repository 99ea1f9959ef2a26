#pragma once
#include "engine/object/Reflect.h"

namespace eng {

/// Padding inside a rectangle, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    void Reflect(FieldVisitor& v) {
        v.Field("m_Left", left);
        v.Field("m_Right", right);
        v.Field("m_Top", top);
        v.Field("m_Bottom", bottom);
    }
};

}  // namespace eng
