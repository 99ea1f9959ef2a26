#pragma once
// Indented JSON text (two spaces a level) of a saved-values JSON value, for developer files and views.
#include <string>

#include "game/core/savedata/JsonValue.h"

namespace ZDDebug {

std::string PrettyJson(const ZDCore::SaveData::JsonValue& value, int indentSpaces = 2);

}  // namespace ZDDebug
