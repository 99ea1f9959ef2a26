/*
 * Answers level queries by forwarding them to the level source found on its own object. Init must
 * run first, as it looks up that source and hands it the order. Queries go through Source, which
 * logs a missing source under the caller's name, and most then fall back to 0 or an empty value.
 */
#include "game/core/levels/LevelOrderManager.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/levels/LevelDataLocal.h"

namespace ZDGameplay {

void LevelOrderManager::Init() {
    m_levelData = GetComponent<LevelDataLocal>();
    if (ILevelData* data = LevelData())
        data->SetOrder(m_order);
    else
        eng::Log::Error("LevelOrderManager: no LevelDataLocal on '" + GetGameObject()->Name() +
                        "'; no level has scenes");
}

// The reference is held as a plain component, so the interface has to be reached by a dynamic
// cast, which gives null when no component is set.
ILevelData* LevelOrderManager::LevelData() const {
    return dynamic_cast<ILevelData*>(m_levelData.Get());
}

ILevelData* LevelOrderManager::Source(const char* what) const {
    ILevelData* data = LevelData();
    if (!data) eng::Log::Error(std::string("LevelOrderManager::") + what + ": no level source");
    return data;
}

// The order is kept even without a source, so a value set before Init is passed on by Init.
// LevelData is used instead of Source so that this early call logs no error.
void LevelOrderManager::SetOrder(OrderType order) {
    m_order = order;
    if (ILevelData* data = LevelData()) data->SetOrder(order);
}

std::vector<std::string> LevelOrderManager::GetScenes(int level, int stage) const {
    ILevelData* data = Source("GetScenes");
    return data ? data->GetScenesInternal(level, stage) : std::vector<std::string>{};
}

// The letters keep the numbers apart: level 1 stage 12 is "l1s12", level 11 stage 2 is "l11s2".
std::string LevelOrderManager::GetSenarioKey(int level, int stage) {
    return "l" + std::to_string(level) + "s" + std::to_string(stage);
}

int LevelOrderManager::GetLevelSize(int level) const {
    ILevelData* data = Source("GetLevelSize");
    return data ? data->GetLevelSizeInternal(level) : 0;
}

std::string LevelOrderManager::GetUniqueId(int level, int stage) const {
    ILevelData* data = Source("GetUniqueId");
    return data ? data->GetUniqueIdInternal(level, stage) : std::string();
}

// Throws when there is no source, so a caller cannot take an empty record for a real one.
GameRequests::Level LevelOrderManager::GetServerLevelData(int level, int stage) const {
    ILevelData* data = Source("GetServerLevelData");
    if (!data) throw std::logic_error("LevelOrderManager::GetServerLevelData: no level source");
    return data->GetSeverLevelData(level, stage);
}

int LevelOrderManager::GetlevelCount() const {
    ILevelData* data = Source("GetlevelCount");
    return data ? data->GetLevelCount() : 0;
}

int LevelOrderManager::LoopedLevelBuffer() const {
    ILevelData* data = Source("LoopedLevelBuffer");
    return data ? data->LoopedLevelBuffer() : 0;
}

// With no levels the loop never runs, so the result is empty and nothing is thrown, even with the
// local source.
std::vector<GameRequests::Level> LevelOrderManager::GetAllLevels() const {
    std::vector<GameRequests::Level> levels;
    for (int i = 0, n = GetlevelCount(); i < n; ++i) levels.push_back(GetServerLevelData(i, 0));
    return levels;
}

// The source gets the stored member, since `filter` has been moved from by then.
void LevelOrderManager::SetLevelDataFilter(FilterByClientId filter) {
    m_levelDataFilter = std::move(filter);
    if (ILevelData* data = LevelData()) data->ApplyDataFilter(m_levelDataFilter);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::LevelOrderManager);
