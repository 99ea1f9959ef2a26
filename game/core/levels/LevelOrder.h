#pragma once
// The order of levels as the level server sends it (data only).
#include <string>
#include <vector>

#include "engine/object/Reflect.h"

namespace GameRequests {

struct LevelOrder {
    std::vector<std::string> orderedLevelIDs;

    void Reflect(eng::FieldVisitor& v) { v.Field("orderedLevelIDs", orderedLevelIDs); }
};

}  // namespace GameRequests
