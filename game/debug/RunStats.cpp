#include "game/debug/RunStats.h"

#include <chrono>
#include <string>

#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/core/flow/GameManager.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/savedata/JsonValue.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/player/PlayerMovementBase.h"
#include "engine/object/GameObject.h"
#include "engine/content/LayerMask.h"
#include "game/destruction/Block.h"
#include "game/destruction/Rubble.h"
#include "game/util/TagsAndLayers.h"
#include "game/towns/TownScenes.h"

#include <vector>

namespace {

struct State {
    RunStatsFigures figures;
    bool installed = false;
    bool cashSeen = false;
    int64_t lastCash = 0;
    int64_t lastPaid = 0;  ///< the last fall of the cash
    std::chrono::steady_clock::time_point restartedAt{};  ///< of the last restart, when one waits for its town
    bool restartPending = false;
};

// Built on first use, so the state is ready whichever handler or public call reaches it first.
State& S() {
    static State s;
    return s;
}

void OnReleased() { ++S().figures.blocksReleased; }
void OnCollected() { ++S().figures.rubbleSwallowed; }
void OnPurchased(ShopUpgradeType type) {
    ++S().figures.upgrades[static_cast<int>(type)];
    // What the row charged: the cash it took (the purchase's cash change came just before).
    if (!S().figures.towns.empty()) S().figures.towns.back().shopPaid += S().lastPaid;
}

// Completion is counted once per level: the creature shows the screen and the level's goal then
// completes the stage, which sends LevelComplete with the progress already advanced.
void OnLevelComplete() {
    int level = LevelManager::CurrentLevel() - 1;
    if (level < 0) level = 0;
    S().figures.levelsComplete.emplace_back(level, eng::Time::GameTimeAsDouble());
    auto& played = S().figures.towns;
    if (!played.empty() && played.back().level == level + 1 && played.back().completedSeconds < 0.0)
        played.back().completedSeconds = eng::Time::GameTimeAsDouble();
    // The cash the level moved to the bank left the balance before this event: banked, not spent.
    if (GameManager::Exist()) {
        const int64_t banked = GameManager::Instance()->LevelCoins();
        S().figures.cashSpent -= banked;
        S().figures.cashBanked += banked;
    }
    // What the creature still carries goes with the town: swallowed, never paid.
    if (const auto* creature = PlayerMovementBase::First())
        S().figures.rubbleLeftInTowns += creature->CollectedGarbage();
}

// A stage's scenes exist: the town they make (its figures, when it was generated).
void OnLevelGenerated() {
    const int level = LevelManager::CurrentLevel();
    RunStatsTown town;
    town.level = level + 1;
    town.startedSeconds = eng::Time::GameTimeAsDouble();
    if (S().restartPending)
        town.loadWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - S().restartedAt).count();
    S().restartPending = false;
    if (const ConfigParams* config = ConfigParams::Instance()) town.costFactor = config->CostFactor(level);
    if (ZDGameplay::LevelOrderManager::Exist())
        for (const std::string& scene : ZDGameplay::LevelOrderManager::Instance()->GetScenes(level, LevelManager::CurrentStage())) {
            town.scene = scene;
            if (const towns::MadeTown* made = towns::TownScenes::Find(scene)) {
                town.generated = true;
                town.seed = made->summary.seed;
                town.theme = made->summary.theme;
                town.digest = made->digest;
                town.buildings = made->summary.buildings;
                town.blocks = made->summary.blocks;
                town.makeCpuMs = made->cpuMs;
                town.worstSliceMs = made->worstSliceMs;
                town.slices = made->slices;
                break;
            }
        }
    S().figures.towns.push_back(std::move(town));
}

// The old town goes and the next one loads behind the splash from here.
void OnRestarted() {
    S().restartedAt = std::chrono::steady_clock::now();
    S().restartPending = true;
}

void OnCash(const std::string& id, int64_t value) {
    if (id != GameManager::PLAYER_CASH) return;
    State& s = S();
    // The first announcement is the saved balance: neither earned nor spent in this run.
    if (s.cashSeen) {
        int64_t delta = value - s.lastCash;
        if (delta > 0) s.figures.cashEarned += delta;
        else s.figures.cashSpent -= delta;
        s.lastPaid = delta < 0 ? -delta : 0;
    }
    if (!s.cashSeen || value < s.figures.cashLowest) s.figures.cashLowest = value;
    s.cashSeen = true;
    s.lastCash = value;
}

void Report() {
    using ZDCore::SaveData::JsonValue;
    const RunStatsFigures& f = S().figures;
    eng::RunReport::Set("blocks_released", f.blocksReleased);
    eng::RunReport::Set("rubble_swallowed", f.rubbleSwallowed);
    eng::RunReport::Set("rubble_left_in_towns", f.rubbleLeftInTowns);
    eng::RunReport::Set("cash_earned", f.cashEarned);
    eng::RunReport::Set("cash_spent", f.cashSpent);
    eng::RunReport::Set("cash_lowest", f.cashLowest);
    eng::RunReport::Set("cash_banked", f.cashBanked);
    eng::RunReport::Set("coins", ZDGameplay::SimpleBank::Exist() ? ZDGameplay::SimpleBank::Instance()->Money() : 0);
    eng::RunReport::Set("buildings_destroyed", f.buildingsDestroyed);
    JsonValue upgrades = JsonValue::MakeDictionary();
    for (ShopUpgradeType t : {ShopUpgradeType::SPEED, ShopUpgradeType::SPIKES, ShopUpgradeType::MASS}) {
        auto it = f.upgrades.find(static_cast<int>(t));
        upgrades.Set(ShopUpgradeTypeName(t), JsonValue(static_cast<int32_t>(it == f.upgrades.end() ? 0 : it->second)));
    }
    eng::RunReport::SetJson("upgrades", upgrades.Serialize());
    JsonValue::List levels;
    for (const auto& [level, seconds] : f.levelsComplete) {
        JsonValue entry = JsonValue::MakeDictionary();
        entry.Set("level", JsonValue(static_cast<int32_t>(level)));
        entry.Set("seconds", JsonValue(static_cast<float>(seconds)));
        levels.push_back(std::move(entry));
    }
    eng::RunReport::SetJson("level_complete", JsonValue(std::move(levels)).Serialize());
    JsonValue::List towns;
    for (const RunStatsTown& t : f.towns) {
        JsonValue entry = JsonValue::MakeDictionary();
        entry.Set("level", JsonValue(static_cast<int32_t>(t.level)));
        entry.Set("scene", JsonValue(t.scene));
        entry.Set("generated", JsonValue(t.generated));
        if (t.generated) {
            // As text: a seed is 64 bits, more than a JSON reader's double keeps.
            entry.Set("seed", JsonValue(std::to_string(t.seed)));
            entry.Set("theme", JsonValue(t.theme));
            entry.Set("digest", JsonValue(t.digest));
            entry.Set("buildings", JsonValue(static_cast<int32_t>(t.buildings)));
            entry.Set("blocks", JsonValue(static_cast<int32_t>(t.blocks)));
            entry.Set("make_cpu_ms", JsonValue(static_cast<float>(t.makeCpuMs)));
            entry.Set("worst_slice_ms", JsonValue(static_cast<float>(t.worstSliceMs)));
            entry.Set("slices", JsonValue(static_cast<int32_t>(t.slices)));
        }
        entry.Set("started_s", JsonValue(static_cast<float>(t.startedSeconds)));
        entry.Set("cost_factor", JsonValue(static_cast<float>(t.costFactor)));
        if (t.loadWallSeconds >= 0.0) entry.Set("load_wall_s", JsonValue(static_cast<float>(t.loadWallSeconds)));
        entry.Set("shop_paid", JsonValue(static_cast<int64_t>(t.shopPaid)));
        if (t.completedSeconds >= 0.0) {
            entry.Set("completed_s", JsonValue(static_cast<float>(t.completedSeconds)));
            entry.Set("play_minutes", JsonValue(static_cast<float>((t.completedSeconds - t.startedSeconds) / 60.0)));
        }
        towns.push_back(std::move(entry));
    }
    eng::RunReport::SetJson("towns", JsonValue(std::move(towns)).Serialize());
    // Rubble still lying in the loaded towns: landed (on the ground, the creature can swallow it)
    // or not (resting on other rubble or on a wall, out of the creature's reach until it falls).
    std::vector<Rubble*> rubble;
    eng::GameObject::FindObjectsOfType(rubble);
    const int dead = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
    int32_t landed = 0, notLanded = 0;
    for (const Rubble* r : rubble) {
        if (r->IsCollected()) continue;
        if (r->GetGameObject()->Layer() == dead) ++landed;
        else ++notLanded;
    }
    JsonValue lying = JsonValue::MakeDictionary();
    lying.Set("landed", JsonValue(landed));
    lying.Set("not_landed", JsonValue(notLanded));
    eng::RunReport::SetJson("rubble_lying", lying.Serialize());
    const BlockStats& blocks = Block::GetStats();
    eng::RunReport::Set("blocks_released_by_cascades", blocks.cascadeReleased);
    eng::RunReport::Set("cascades_run", blocks.cascadesRun);
}

}  // namespace

void RunStats::Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    GameplayEvents::BlockReleasedEvent += &OnReleased;
    GameplayEvents::BlockCollectedEvent += &OnCollected;
    GameplayEvents::UpgradePurchasedEvent += &OnPurchased;
    GameplayEvents::LevelComplete += &OnLevelComplete;
    GameplayEvents::LevelGeneratedEvent += &OnLevelGenerated;
    GameplayEvents::RestartedGame += &OnRestarted;
    ZDGameplay::ResourcesManager::ResourceValueChanged += &OnCash;
    eng::RunReport::AddProvider(&Report);
}

void RunStats::Reset() {
    State& s = S();
    // The handlers stay subscribed and installed stays set, so counting goes on from zero.
    // Clearing cashSeen makes the next cash announcement a new starting balance, not earnings.
    s.figures = {};
    s.cashSeen = false;
    s.lastCash = 0;
}

const RunStatsFigures& RunStats::Figures() { return S().figures; }

void RunStats::CountBuildingDestroyed() { ++S().figures.buildingsDestroyed; }
