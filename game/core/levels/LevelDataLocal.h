#pragma once
// The level source read from the content: a simple or a multi scene list (configuration assets),
// chosen by the order, and the number of last levels that repeat once the list is exhausted.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "game/core/levels/ILevelData.h"
#include "game/core/levels/MultiSceneListData.h"
#include "game/core/levels/SimpleSceneListData.h"

namespace ZDGameplay {

class LevelDataLocal : public eng::Component, public ILevelData {
public:
    static constexpr int MAX_LOOPED_LEVEL_BUFFER = 99999;

    /// The list entry a level index plays: itself inside the list, then the last `loopedLevelBuffer`
    /// entries in turn. -1 when there is no valid entry (an empty list, a negative index, or an index
    /// past the list without a buffer of at least 1).
    static int LoopedLevel(int levelIndex, int levelCount, int loopedLevelBuffer);

    std::vector<std::string> GetScenesInternal(int level, int stage) const override;
    int LoopedLevelBuffer() const override { return m_loopedLevelBuffer; }
    int GetLevelSizeInternal(int level) const override;
    std::string GetUniqueIdInternal(int level, int stage) const override;
    /// Also bounds the loop buffer by the number of levels of the list the order uses.
    void SetOrder(LevelOrderType order) override;
    GameRequests::Level GetSeverLevelData(int level, int stage) const override;
    int GetLevelCount() const override;
    /// The local lists are not filtered.
    void ApplyDataFilter(FilterByClientId filter) override { (void)filter; }
    void AddLevelsUpdatedListener(eng::Delegate<> listener) override {
        LevelsUpdatedEvent += std::move(listener);
    }
    void RemoveLevelsUpdatedListener(const eng::Delegate<>& listener) override {
        LevelsUpdatedEvent -= listener;
    }
    eng::Object* GetLevelCustomDataObject(int level) const override;

    LevelOrderType Order() const { return m_order; }
    /// Whether levels past the list are generated towns (m_generatedTowns) rather than repeats.
    bool GeneratesTowns() const { return m_generatedTowns; }
    /// The scene of a generated level: its town from the seed saved for it, else the level's own
    /// seed ("Town<N>@<seed>", N counted from 1). Empty when the level is in the list, levels past
    /// it repeat, or the list is empty.
    std::string GeneratedScene(int level) const;
    SimpleSceneListData* SimpleList() const { return m_simpleList.Get(); }
    MultiSceneListData* MultiList() const { return m_multiList.Get(); }

    /// Never sent by this source (the lists do not change while running).
    eng::Event<> LevelsUpdatedEvent;

    void Awake() override;
    void Reflect(eng::FieldVisitor& v) override;

private:
    /// The list entry for a level of the list in use, or -1 (logged).
    int Entry(int level, int count) const;
    const MultiSceneListData::SceneData* MultiLevel(int level) const;

    int m_loopedLevelBuffer = 1;
    eng::AssetRef<SimpleSceneListData> m_simpleList;
    eng::AssetRef<MultiSceneListData> m_multiList;
    int m_randomSeedFudge = 0;
    LevelOrderType m_order = LevelOrderType::LEVELS;
    /// Levels past the list are new towns generated from their number and a seed (one stage each).
    bool m_generatedTowns = false;
};

}  // namespace ZDGameplay
