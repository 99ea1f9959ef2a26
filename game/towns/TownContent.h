#pragma once
// The authored towns as the content folder ships them: each level's scene (Scenes/TownN.json), its
// ground (Models/Ground_TownN.gltf), and the props' materials (Materials/Town*.json).
#include <string>

namespace towns {

/// Writes the towns of levels 1 to `lastLevel` (default seeds) and the props' materials under dir.
/// False with a message in `error` when a file cannot be written.
bool WriteTownContent(const std::string& dir, int lastLevel, std::string& error);

}  // namespace towns
