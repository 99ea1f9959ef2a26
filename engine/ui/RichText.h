#pragma once
// Rich-text markup of UI texts: <b>, <i>, <color=#RRGGBB[AA]|name> and <size=N>, each closed by its
// </tag>. A tag that is unknown, malformed or never closed stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/ui/FontStyle.h"

namespace eng {

/// One visible character with the style that the markup gives it.
struct StyledChar {
    char32_t c = 0;
    bool bold = false, italic = false;
    bool hasColor = false;  ///< false: the text's own colour
    Color color;
    int size = 0;              ///< 0: the text's own size
    uint32_t sourceIndex = 0;  ///< byte offset of the character in the source text
};

class RichText {
public:
    /// The visible characters of `text`; with `richText` false every character is visible and plain.
    static std::vector<StyledChar> Parse(std::string_view text, bool richText = true);
    /// The text with its valid tags removed.
    static std::string Strip(std::string_view text);
    /// Colour of a <color=...> value: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a rich-text colour name.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace eng
