#pragma once
// A level as the level server describes it (data only; the local level source has none).
#include <string>
#include <vector>

#include "engine/object/Reflect.h"

namespace GameRequests {

struct Level {
    std::string category;
    std::string levelType;
    std::string clientID;
    std::vector<std::string> stageIDs;

    void Reflect(eng::FieldVisitor& v) {
        v.Field("category", category);
        v.Field("levelType", levelType);
        v.Field("clientID", clientID);
        v.Field("stageIDs", stageIDs);
    }
};

}  // namespace GameRequests
