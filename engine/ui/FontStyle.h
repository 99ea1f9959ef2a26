#pragma once
#include "engine/object/Reflect.h"

namespace eng {

/// The faces of a font family; BoldAndItalic is both flags.
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

inline bool IsBold(FontStyle s) {
    return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}
inline bool IsItalic(FontStyle s) {
    return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}
inline FontStyle MakeFontStyle(bool bold, bool italic) {
    return bold ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                : (italic ? FontStyle::Italic : FontStyle::Normal);
}

}  // namespace eng

ZD_ENUM(eng::FontStyle, Normal, Bold, Italic, BoldAndItalic)
