#pragma once
// A source of levels: the scenes of each stage, level sizes and ids, and optional per-level data.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Object.h"
#include "game/core/levels/Level.h"
#include "game/core/levels/LevelOrderType.h"

namespace ZDGameplay {

/// Keeps the levels whose client id it accepts.
using FilterByClientId = std::function<bool(const std::string& clientId)>;

class ILevelData {
public:
    virtual ~ILevelData() = default;

    /// The scene names to load for a stage, in load order (empty names left out).
    virtual std::vector<std::string> GetScenesInternal(int level, int stage) const = 0;
    virtual int LoopedLevelBuffer() const = 0;
    /// Number of stages of the (wrapped) level.
    virtual int GetLevelSizeInternal(int level) const = 0;
    /// An id for the stage's content; empty when the order has none.
    virtual std::string GetUniqueIdInternal(int level, int stage) const = 0;
    virtual void SetOrder(LevelOrderType order) = 0;
    /// The server's record of the level; sources without a server throw std::logic_error.
    virtual GameRequests::Level GetSeverLevelData(int level, int stage) const = 0;
    virtual int GetLevelCount() const = 0;
    virtual void ApplyDataFilter(FilterByClientId filter) = 0;
    virtual void AddLevelsUpdatedListener(eng::Delegate<> listener) = 0;
    virtual void RemoveLevelsUpdatedListener(const eng::Delegate<>& listener) = 0;
    /// The level's custom configuration asset, or null (owned by Resources; do not store).
    virtual eng::Object* GetLevelCustomDataObject(int level) const = 0;

    /// The level's custom data as a T, or null when there is none or it is of another type.
    template <typename T>
    T* GetLevelCustomData(int level) const {
        return dynamic_cast<T*>(GetLevelCustomDataObject(level));
    }
};

}  // namespace ZDGameplay
