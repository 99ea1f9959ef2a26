#pragma once
// The project's names of layers (32, by number) and tags, read from the table file at the content
// root. "Default" is layer 0 and "Untagged" the tag of new objects; without a table file only the
// built-in names exist (layers "Default" 0 and "UI" 1, tag "Untagged"). An optional "collisions"
// section, `{"ignore": [["LayerA", "LayerB"], ...]}`, names the layer pairs that never collide; every
// other pair does.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"

namespace eng {

class LayerTagTable {
public:
    static constexpr int LAYER_COUNT = 32;
    /// Resource path of the table file (under the content root).
    static constexpr const char* FILE_NAME = "LayersAndTags.json";

    /// The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty when the number is unnamed or out of range.
    static const std::string& LayerToName(int layer);
    static bool HasTag(std::string_view tag);
    /// Every tag, "Untagged" first.
    static const std::vector<std::string>& Tags();

    /// The layer pairs (by number) the table's "collisions" section says never collide.
    static const std::vector<std::pair<int, int>>& IgnoredCollisions();
    /// Changes whenever another table takes effect (a load or a reset), so that readers can refresh.
    static uint32_t Generation();

    /// Reads a table file; on any problem (reported) the built-in table is kept.
    static bool LoadFile(const std::string& path, ContentReport& report);
    /// Reads a table from JSON text; `file` names it in reports.
    static bool LoadText(std::string_view text, const std::string& file, ContentReport& report);
    /// Goes back to the built-in names; the next query reads the content root's table file again.
    static void Reset();
};

}  // namespace eng
