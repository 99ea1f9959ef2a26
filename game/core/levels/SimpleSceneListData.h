#pragma once
// The level list of the LEVELS order: one scene per level, between an optional start and final scene.
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/object/Object.h"
#include "game/core/levels/SceneReference.h"

namespace ZDGameplay {

class SimpleSceneListData : public eng::Object {
public:
    struct SceneData {
        SceneReference scene;
        eng::AssetRef<eng::Object> m_customData;  ///< any configuration asset the level content reads
        void Reflect(eng::FieldVisitor& v) {
            v.Field("scene", scene);
            v.Field("m_customData", m_customData);
        }
    };

    SceneReference startScene;
    SceneReference finalScene;
    std::vector<SceneData> levels;

    void Reflect(eng::FieldVisitor& v) {
        v.Field("startScene", startScene);
        v.Field("finalScene", finalScene);
        v.Field("levels", levels);
    }
};

}  // namespace ZDGameplay
