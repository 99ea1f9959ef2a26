#pragma once
// Difficulty labels per stage, for level designers; configuration only (no code reads it).
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Reflect.h"

namespace ZDGameplay {

class StageDifficultyData : public eng::Object {
public:
    struct LevelDifficulty {
        std::vector<int32_t> difficulties;  ///< one index into difficultyList per stage
        void Reflect(eng::FieldVisitor& v) { v.Field("difficulties", difficulties); }
    };

    std::vector<std::string> difficultyList{"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"};
    std::vector<LevelDifficulty> levels;

    void Reflect(eng::FieldVisitor& v) {
        v.Field("difficultyList", difficultyList);
        v.Field("levels", levels);
    }
};

}  // namespace ZDGameplay
