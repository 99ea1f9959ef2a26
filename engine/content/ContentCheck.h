#pragma once
#include <string>

namespace eng {

/// Loads every content file under `dir` and prints each problem as `file: /json/pointer: message`.
/// True when there is none.
bool CheckContentFolder(const std::string& dir);

}  // namespace eng
