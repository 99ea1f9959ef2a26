#pragma once
// Maps a level and stage to the scenes to load, through the level source on the same object
// (LevelDataLocal). Every query forwards to that source.
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/core/levels/ILevelData.h"
#include "game/core/levels/Level.h"
#include "game/core/levels/LevelOrderType.h"

namespace ZDGameplay {

class LevelOrderManager : public ZDCore::Utils::SceneSingleton<LevelOrderManager> {
public:
    using OrderType = LevelOrderType;

    /// Takes the level source of this object and gives it the order.
    void Init() override;

    OrderType Order() const { return m_order; }
    void SetOrder(OrderType order);

    std::vector<std::string> GetScenes(int level, int stage) const;
    /// "l{level}s{stage}", the key a stage's scenario is loaded under.
    static std::string GetSenarioKey(int level, int stage);
    int GetLevelSize(int level) const;
    std::string GetUniqueId(int level, int stage) const;
    /// Throws std::logic_error with the local source (it has no server records).
    GameRequests::Level GetServerLevelData(int level, int stage) const;
    int GetlevelCount() const;
    int LoopedLevelBuffer() const;
    /// The server record of every level (stage 0); throws std::logic_error with the local source.
    std::vector<GameRequests::Level> GetAllLevels() const;
    void SetLevelDataFilter(FilterByClientId filter);
    template <typename T>
    T* GetLevelCustomData(int level) const {
        ILevelData* data = LevelData();
        return data ? data->GetLevelCustomData<T>(level) : nullptr;
    }

    /// The level source, or null when the object has none (transient: do not store).
    ILevelData* LevelData() const;

    void Reflect(eng::FieldVisitor& v) override { v.Field("m_order", m_order); }

private:
    ILevelData* Source(const char* what) const;

    OrderType m_order = OrderType::LEVELS;
    eng::Ref<eng::Component> m_levelData;
    FilterByClientId m_levelDataFilter;
};

}  // namespace ZDGameplay
