/*
 * Creates the managers that hold a player's lasting progress and registers one provider that
 * writes their state into the run report. Install may be called again: it asks for every manager
 * each time but adds the provider once. Report only reads through the managers, combining the
 * score, XP, skin, owned and worn items and reward progress into report values. ResetForTests
 * drops the managers while the provider stays registered.
 */
#include "game/progression/Progression.h"

#include <algorithm>
#include <string>

#include "engine/runtime/RunReport.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/savedata/JsonValue.h"
#include "game/economy/SimpleBank.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/Experience.h"
#include "game/progression/ProgressRewards.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/TownRun.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"

namespace Progression {

namespace {

// Serialising through JsonValue adds the quotes and escapes special characters, so an id cannot
// break the hand-built arrays.
std::string Quoted(const std::string& s) {
    return ZDCore::SaveData::JsonValue(s).Serialize();
}

// score: the run in progress, or the town just completed; best_score: the best of every town
// reached; xp and player_level (as shown, from 1); skin: the equipped skin; unlocked: every skin and
// wardrobe item owned; wardrobe: the items worn.
void Report() {
    using namespace ZDGameplay;
    // The provider outlives ResetForTests, so a report may be asked for when these managers are
    // gone; then nothing is written.
    if (!ScoreManager::Exist() || !ExperienceManager::Exist() || !CosmeticManager::Exist()) return;
    const ScoreManager* score = ScoreManager::Instance();
    const TownRun* run = TownRun::Exist() ? TownRun::Instance() : nullptr;
    int shown = score->Score();
    // Completing a town sets the running score back to 0, so between runs the last valid result
    // supplies the score instead.
    if (run && !run->Running() && run->LastResult().valid) shown = run->LastResult().score;
    eng::RunReport::Set("score", shown);
    int best = 0;
    // The loop includes the current level: level 2 checks town1, town2 and town3. Without a
    // LevelManager, or with a negative level, only town1 is checked.
    const int reached = std::max(LevelManager::Exist() ? LevelManager::CurrentLevel() : 0, 0);
    for (int level = 0; level <= reached; ++level)
        best = std::max(best, score->GetBestScore(TownRun::PlacementOf(level)));
    eng::RunReport::Set("best_score", best);
    const ExperienceManager* xp = ExperienceManager::Instance();
    eng::RunReport::Set("xp", xp->CurrentXP());
    eng::RunReport::Set("player_level", xp->Level() + 1);
    const CosmeticManager* cosmetics = CosmeticManager::Instance();
    eng::RunReport::Set("skin", cosmetics->GetClientIDOfCurrentCosmetic());
    std::string unlocked = "[";
    // This flag carries on from the skins into the wardrobe loop below, because both append to the
    // same array and the comma depends on whether anything came before. The closing bracket is
    // added when the value is set.
    bool first = true;
    for (const std::string& id : cosmetics->Unlocks().GetUnlockedItems()) {
        unlocked += (first ? "" : ",") + Quoted(id);
        first = false;
    }
    std::string worn = "[";
    bool firstWorn = true;
    // Without a wardrobe manager, unlocked still lists the skins and wardrobe becomes an empty
    // array.
    if (ObjectCustomisationManager::Exist()) {
        ObjectCustomisationManager* wardrobe = ObjectCustomisationManager::Instance();
        for (const auto* category : wardrobe->Categories()) {
            for (const auto* item : wardrobe->GetDataForCategory(category))
                if (wardrobe->HasUnlocked(category, item->clientID)) {
                    unlocked += (first ? "" : ",") + Quoted(item->clientID);
                    first = false;
                }
        }
        for (const auto* item : wardrobe->GetEquippedItems()) {
            worn += (firstWorn ? "" : ",") + Quoted(item->clientID);
            firstWorn = false;
        }
    }
    eng::RunReport::SetJson("unlocked", unlocked + "]");
    eng::RunReport::SetJson("wardrobe", worn + "]");
    // Progress belongs to the cosmetic next in line; when none is left the bar is reported as
    // full, 100.
    eng::RunReport::Set("reward_progress", [&] {
        const CosmeticData* next = cosmetics->GetNextUnlock(false);
        return next ? static_cast<double>(ProgressRewardManager::Instance()->GetRewardProgressFromClientID(next->clientID))
                    : 100.0;
    }());
}

// Not cleared by ResetForTests, so an Install after a reset makes new managers without registering
// Report a second time.
bool s_installed = false;

}  // namespace

void ResetForTests() {
    ZDGameplay::ScoreManager::ResetForTests();
    ZDGameplay::ExperienceManager::ResetForTests();
    ZDGameplay::CosmeticManager::ResetForTests();
    ZDGameplay::ProgressRewardManager::ResetForTests();
    ZDGameplay::ObjectCustomisationManager::ResetForTests();
    TownRun::ResetForTests();
}

void Install() {
    ZDGameplay::SimpleBank::Instance();  // the wardrobe's prices are in its coins
    ZDGameplay::ScoreManager::Instance();
    ZDGameplay::ExperienceManager::Instance();
    ZDGameplay::CosmeticManager::Instance();
    ZDGameplay::ProgressRewardManager::Instance();
    ZDGameplay::ObjectCustomisationManager::Instance();
    TownRun::Instance();
    if (s_installed) return;
    s_installed = true;
    eng::RunReport::AddProvider(&Report);
}

}  // namespace Progression
