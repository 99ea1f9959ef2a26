/*
 * Turns a level index and a stage into scene names, a stage count, a content id and custom data,
 * using the simple or the multi list as the order selects. An index past the list is either a
 * generated town, which GeneratedScene names from a seed, or a repeat of a late entry, which Entry
 * finds through LoopedLevel. The order and the loop buffer are shared by these lookups, so both
 * must be settled before the first query. A failed scene lookup gives an empty vector, which
 * callers have to check.
 */
#include "game/core/levels/LevelDataLocal.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Umbrella.h"
#include "game/towns/TownScenes.h"

namespace ZDGameplay {

namespace {
// Start, in-between and final scenes are optional, so an unnamed one is dropped here instead of
// reaching the loader as an empty name.
void AddIfNamed(std::vector<std::string>& out, const SceneReference& scene) {
    if (scene.Exists()) out.push_back(scene.GetName());
}
}  // namespace

// With 10 levels and a buffer of 3, indices 0 to 9 play themselves, 10, 11 and 12 play entries 7,
// 8 and 9, and 13 starts again at 7.
int LevelDataLocal::LoopedLevel(int levelIndex, int levelCount, int loopedLevelBuffer) {
    if (levelIndex < 0 || levelCount <= 0) return -1;
    if (levelIndex < levelCount) return levelIndex;
    // Must come before the modulo below, where a buffer of 0 would divide by zero.
    if (loopedLevelBuffer < 1) return -1;
    // A buffer longer than the list would make the first repeated entry negative. Capped, 5 levels
    // with a buffer of 99 repeat from entry 0, so index 7 plays entry 2.
    const int buffer = std::min(loopedLevelBuffer, levelCount);
    return (levelCount - buffer) + (levelIndex - levelCount) % buffer;
}

void LevelDataLocal::Awake() {
    // The editor keeps the buffer in range; content written by hand gets the same bounds.
    m_loopedLevelBuffer = std::clamp(m_loopedLevelBuffer, 1, MAX_LOOPED_LEVEL_BUFFER);
}

void LevelDataLocal::SetOrder(LevelOrderType order) {
    // Stored first because GetLevelCount picks its list by the order. A buffer of 5 on a list of 3
    // levels then becomes 3.
    m_order = order;
    m_loopedLevelBuffer = std::min(m_loopedLevelBuffer, GetLevelCount());
}

// Orders other than LEVELS count the multi list. A missing list counts as 0, the same as an empty
// one, which also keeps GeneratedScene from producing towns.
int LevelDataLocal::GetLevelCount() const {
    if (m_order == LevelOrderType::LEVELS) {
        const SimpleSceneListData* list = m_simpleList.Get();
        return list ? static_cast<int>(list->levels.size()) : 0;
    }
    const MultiSceneListData* list = m_multiList.Get();
    return list ? static_cast<int>(list->levels.size()) : 0;
}

// The caller passes the size of the list it already holds. Failures are logged here, so callers
// only test for a negative entry.
int LevelDataLocal::Entry(int level, int count) const {
    int entry = LoopedLevel(level, count, m_loopedLevelBuffer);
    if (entry < 0)
        eng::Log::Error("LevelDataLocal: no level entry for level " + std::to_string(level) + " (" +
                        std::to_string(count) + " levels, loop buffer " +
                        std::to_string(m_loopedLevelBuffer) + ")");
    return entry;
}

// The result points into the list asset's own vector, so use it within the call and do not keep
// it. A non-null result also proves that m_multiList is set.
const MultiSceneListData::SceneData* LevelDataLocal::MultiLevel(int level) const {
    const MultiSceneListData* list = m_multiList.Get();
    if (!list) {
        eng::Log::Error("LevelDataLocal: the order " + std::to_string(static_cast<int>(m_order)) +
                        " needs a multi scene list (m_multiList)");
        return nullptr;
    }
    int entry = Entry(level, static_cast<int>(list->levels.size()));
    return entry < 0 ? nullptr : &list->levels[static_cast<size_t>(entry)];
}

// Indices count from 0 and towns from 1: with 10 listed levels, index 9 gives an empty name and
// index 10 gives town 11.
std::string LevelDataLocal::GeneratedScene(int level) const {
    // An empty list stays a list that cannot be played (the content check refuses it too).
    const int count = GetLevelCount();
    if (!m_generatedTowns || count == 0 || level < count) return "";
    // The remaining orders have no local scenes, so they get no towns either.
    if (m_order != LevelOrderType::LEVELS && m_order != LevelOrderType::LEVELS_WITH_STAGES &&
        m_order != LevelOrderType::LEVELS_WITH_CHUNKS)
        return "";
    // Zero stands for no saved seed, whether the facade is absent or nothing was stored for this
    // level. The saved seed is looked up by the index, the default one by the town number.
    uint64_t seed = 0;
    if (ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore()) seed = core->ProgressManager().Manager().TownSeed(level);
    if (seed == 0) seed = towns::DefaultSeed(level + 1);
    return towns::TownSceneName(level + 1, seed);
}

std::vector<std::string> LevelDataLocal::GetScenesInternal(int level, int stage) const {
    std::vector<std::string> scenes;
    // Handled ahead of the switch, where Entry would wrap the index and play a repeated level
    // instead of the town.
    if (std::string generated = GeneratedScene(level); !generated.empty()) {
        // A generated level is one stage: its town between the list's start and final scenes.
        if (stage != 0) {
            eng::Log::Error("LevelDataLocal: the generated level " + std::to_string(level) + " has no stage " +
                            std::to_string(stage) + " (1 stage)");
            return scenes;
        }
        // A generated name implies a non-empty list, so the list of the current order is there to
        // supply both scenes.
        const SceneReference* start = nullptr;
        const SceneReference* final = nullptr;
        if (m_order == LevelOrderType::LEVELS) {
            if (const SimpleSceneListData* list = m_simpleList.Get()) start = &list->startScene, final = &list->finalScene;
        } else if (const MultiSceneListData* list = m_multiList.Get()) {
            start = &list->startScene;
            final = &list->finalScene;
        }
        if (start) AddIfNamed(scenes, *start);
        scenes.push_back(std::move(generated));
        if (final) AddIfNamed(scenes, *final);
        return scenes;
    }
    switch (m_order) {
        case LevelOrderType::LEVELS: {
            const SimpleSceneListData* list = m_simpleList.Get();
            if (!list) {
                eng::Log::Error("LevelDataLocal: the order LEVELS needs a simple scene list (m_simpleList)");
                return scenes;
            }
            // The stage is not looked at in this order, as its levels have a single stage.
            int entry = Entry(level, static_cast<int>(list->levels.size()));
            if (entry < 0) return scenes;
            AddIfNamed(scenes, list->startScene);
            AddIfNamed(scenes, list->levels[static_cast<size_t>(entry)].scene);
            AddIfNamed(scenes, list->finalScene);
            return scenes;
        }
        case LevelOrderType::LEVELS_WITH_STAGES: {
            const MultiSceneListData::SceneData* data = MultiLevel(level);
            if (!data) return scenes;
            // The limit is that of the wrapped entry, so a repeated level has as many stages as
            // the one it repeats.
            if (stage < 0 || stage >= static_cast<int>(data->scenes.size())) {
                eng::Log::Error("LevelDataLocal: level " + std::to_string(level) + " has no stage " +
                                std::to_string(stage) + " (" + std::to_string(data->scenes.size()) +
                                " stages)");
                return scenes;
            }
            // Needs no null check, since MultiLevel returned an entry of this list.
            const MultiSceneListData* list = m_multiList.Get();
            AddIfNamed(scenes, list->startScene);
            AddIfNamed(scenes, data->scenes[static_cast<size_t>(stage)]);
            AddIfNamed(scenes, list->finalScene);
            return scenes;
        }
        case LevelOrderType::LEVELS_WITH_CHUNKS: {
            const MultiSceneListData::SceneData* data = MultiLevel(level);
            if (!data) return scenes;
            const MultiSceneListData* list = m_multiList.Get();
            AddIfNamed(scenes, list->startScene);
            // Unnamed chunks are left out before joining, so they never double the in-between scene.
            bool first = true;
            for (const SceneReference& chunk : data->scenes) {
                if (!chunk.Exists()) continue;
                if (!first) AddIfNamed(scenes, list->inbetweenScene);
                AddIfNamed(scenes, chunk);
                first = false;
            }
            AddIfNamed(scenes, list->finalScene);
            return scenes;
        }
        // The empty result is what makes LevelManager::LoadCurrentStage end the run with an error.
        case LevelOrderType::LEVELS_WITH_STAGE_WITH_CHUNKS:
        case LevelOrderType::OVERRIDE:
            return scenes;
    }
    return scenes;
}

int LevelDataLocal::GetLevelSizeInternal(int level) const {
    // Answered without consulting the list, so a size of 1 does not prove that the level has an
    // entry; GetScenesInternal finds that out.
    if (m_order == LevelOrderType::LEVELS) return 1;
    if (!GeneratedScene(level).empty()) return 1;
    const MultiSceneListData::SceneData* data = MultiLevel(level);
    // Counts entries as listed, unnamed ones included; for the chunk order this is the number of
    // chunks.
    return data ? static_cast<int>(data->scenes.size()) : 0;
}

std::string LevelDataLocal::GetUniqueIdInternal(int level, int stage) const {
    // The scene name carries the seed, so the same level with another seed has another id.
    if (std::string generated = GeneratedScene(level); !generated.empty()) return stage == 0 ? generated : "";
    if (m_order == LevelOrderType::LEVELS) {
        const SimpleSceneListData* list = m_simpleList.Get();
        if (!list) return "";
        int entry = Entry(level, static_cast<int>(list->levels.size()));
        return entry < 0 ? "" : list->levels[static_cast<size_t>(entry)].scene.GetName();
    }
    if (m_order == LevelOrderType::LEVELS_WITH_CHUNKS) {
        const MultiSceneListData::SceneData* data = MultiLevel(level);
        if (!data || stage < 0 || stage >= static_cast<int>(data->scenes.size())) return "";
        return data->scenes[static_cast<size_t>(stage)].GetName();
    }
    return "";
}

GameRequests::Level LevelDataLocal::GetSeverLevelData(int level, int stage) const {
    (void)level;
    (void)stage;
    throw std::logic_error("LevelDataLocal::GetSeverLevelData: not implemented by the local level source");
}

// A repeated level shares the data of the entry it plays: with 10 levels and a buffer of 3, index
// 10 gets the data of entry 7.
eng::Object* LevelDataLocal::GetLevelCustomDataObject(int level) const {
    if (!GeneratedScene(level).empty()) return nullptr;  // a generated level has no list entry
    if (m_order == LevelOrderType::LEVELS) {
        const SimpleSceneListData* list = m_simpleList.Get();
        if (!list) return nullptr;
        int entry = Entry(level, static_cast<int>(list->levels.size()));
        return entry < 0 ? nullptr : list->levels[static_cast<size_t>(entry)].m_customData.Get();
    }
    if (m_order == LevelOrderType::LEVELS_WITH_STAGES || m_order == LevelOrderType::LEVELS_WITH_CHUNKS) {
        const MultiSceneListData::SceneData* data = MultiLevel(level);
        return data ? data->m_customData.Get() : nullptr;
    }
    return nullptr;
}

void LevelDataLocal::Reflect(eng::FieldVisitor& v) {
    v.Field("m_loopedLevelBuffer", m_loopedLevelBuffer);
    // Runs after the field is visited so that it judges the value from the content, before Awake
    // clamps it.
    if (v.Validates() && (m_loopedLevelBuffer < 1 || m_loopedLevelBuffer > MAX_LOOPED_LEVEL_BUFFER))
        v.Problem("the loop buffer must be 1 to " + std::to_string(MAX_LOOPED_LEVEL_BUFFER));
    v.Field("m_simpleList", m_simpleList);
    v.Field("m_multiList", m_multiList);
    v.Field("m_randomSeedFudge", m_randomSeedFudge);
    v.Field("m_order", m_order);
    v.Field("m_generatedTowns", m_generatedTowns);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::LevelDataLocal);
