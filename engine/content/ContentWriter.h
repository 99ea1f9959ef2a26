#pragma once
// Writes live objects back in the content format, as templates and scenes are stored (tools, saves).
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace eng {

class GameObject;

/// {"objects": [...]} for the hierarchies under `roots`: ids 1, 2, ... in depth-first order,
/// components by registered type name with their fields, nested templates written out in full.
/// References to objects outside the hierarchies are written as null and reported (when `report`
/// is given), as are components of unregistered types, which are left out. `indent` < 0: compact.
std::string WriteContent(const std::vector<const GameObject*>& roots, int indent = 2, ContentReport* report = nullptr);

inline std::string WriteContent(const GameObject* root, int indent = 2, ContentReport* report = nullptr) {
    return WriteContent(std::vector<const GameObject*>{root}, indent, report);
}

}  // namespace eng
