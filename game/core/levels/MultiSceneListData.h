#pragma once
// The level list of the orders with stages or chunks: several scenes per level, between an optional
// start and final scene, with an optional in-between scene joining chunks.
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/object/Object.h"
#include "game/core/levels/SceneReference.h"
#include "game/core/levels/StageDifficultyData.h"

namespace ZDGameplay {

class MultiSceneListData : public eng::Object {
public:
    struct SceneData {
        std::string clientId;
        std::vector<SceneReference> scenes;  ///< one per stage (or chunk)
        eng::AssetRef<eng::Object> m_customData;
        void Reflect(eng::FieldVisitor& v) {
            v.Field("clientId", clientId);
            v.Field("scenes", scenes);
            v.Field("m_customData", m_customData);
        }
    };

    bool isDifficultyScaleData = false;
    eng::AssetRef<StageDifficultyData> stageDifficultyData;
    SceneReference startScene;
    SceneReference inbetweenScene;
    SceneReference finalScene;
    std::vector<SceneData> levels;

    void Reflect(eng::FieldVisitor& v) {
        v.Field("isDifficultyScaleData", isDifficultyScaleData);
        v.Field("stageDifficultyData", stageDifficultyData);
        v.Field("startScene", startScene);
        v.Field("inbetweenScene", inbetweenScene);
        v.Field("finalScene", finalScene);
        v.Field("levels", levels);
        if (v.Validates() && levels.empty()) v.Problem("levels: the level list is empty, there is nothing to play");
    }
};

}  // namespace ZDGameplay
