#pragma once
#include "engine/object/Reflect.h"

namespace ZDGameplay {

/// How the scenes of levels and stages are grouped (LevelOrderManager::OrderType).
enum class LevelOrderType {
    LEVELS = 0,                         ///< simple list: one scene per level, levels of one stage
    LEVELS_WITH_STAGES = 1,             ///< multi list: one scene per stage
    LEVELS_WITH_CHUNKS = 2,             ///< multi list: every stage loads all the level's chunks
    LEVELS_WITH_STAGE_WITH_CHUNKS = 3,  ///< no scenes from the local source
    OVERRIDE = 4,                       ///< no scenes from the local source
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::LevelOrderType, LEVELS, LEVELS_WITH_STAGES, LEVELS_WITH_CHUNKS,
        LEVELS_WITH_STAGE_WITH_CHUNKS, OVERRIDE)
