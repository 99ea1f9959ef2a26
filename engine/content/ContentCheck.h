#pragma once
// Checks every content file of a folder the way the game loads them: templates, scenes,
// configuration assets, the layer and tag table, and files of registered asset loaders.
#include <string>

#include "engine/content/ContentError.h"

namespace eng {

/// The problems of every file under `dir` (the folder is used as the content root meanwhile).
/// Objects are built dormant (nothing awakes) in the running engine, or in a headless one made for it.
ContentReport CheckContent(const std::string& dir, int* fileCount = nullptr);

/// Prints each problem as `file: /json/pointer: message` and a summary; true when there is none.
bool CheckContentFolder(const std::string& dir);

}  // namespace eng
