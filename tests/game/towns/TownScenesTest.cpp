#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentTestTypes.h"
#include "engine/content/SceneManager.h"
#include "game/core/levels/LevelDataLocal.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/towns/TownScenes.h"
#include "harness/GameServices.h"
#include "harness/TestEngine.h"

using Strings = std::vector<std::string>;

TEST(TownSceneName, ReadsBackWhatItWritesAndNothingElse) {
    towns::TownRequest r;
    ASSERT_TRUE(towns::ParseTownSceneName(towns::TownSceneName(4, 18446744073709551615ull), r));
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.seed, 18446744073709551615ull);
    ASSERT_TRUE(towns::ParseTownSceneName("Town2147483647@0", r));
    EXPECT_EQ(r.level, 2147483647);
    for (const char* bad : {"Town4", "Town1", "Town@5", "Town0@5", "Town-1@5", "Town4@", "Town4@18446744073709551616",
                            "Town2147483648@1", "Town04@1", "Town4@01", "Town4@1x", "town4@1", "Town4@1@2", "Town 4@1",
                            "XTown4@1", ""})
        EXPECT_FALSE(towns::ParseTownSceneName(bad, r)) << bad;
    EXPECT_TRUE(eng::SceneManager::CanLoad("Town9@3")) << "the town source is registered with the loader";
    EXPECT_FALSE(eng::SceneManager::CanLoad("Town9@x"));
}

namespace {

// A list of two towns with start and final scenes, generated towns past it, and the services.
class GeneratedLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZDGameplay::LevelOrderManager::ResetForTests();
        ZDGameplay::SceneHandler::ResetForTests();
        LevelManager::ResetForTests();
        content.Write("Configs/List.json", R"({"type": "MultiSceneListData", "fields": {
            "startScene": "Start", "finalScene": "", "levels": [{"scenes": ["A"]}, {"scenes": ["B"]}]}})");
        content.Write("Scenes/Managers.json", R"({"objects": [
            {"id": 1, "name": "Levels", "components": [
                {"type": "LevelDataLocal", "fields": {"m_loopedLevelBuffer": 1, "m_multiList": "Configs/List",
                                                      "m_generatedTowns": true}},
                {"type": "LevelOrderManager", "fields": {"m_order": "LEVELS_WITH_STAGES"}},
                {"type": "LevelManager"}]},
            {"id": 2, "name": "Scenes", "components": [{"type": "SceneHandler"}]}]})");
        store.Initialise(&project);
        zdtest::InstallGameServices(store, engine.DataDir());
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Managers"));
        order = ZDGameplay::LevelOrderManager::Instance();
    }
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }
    ZDGameCore::Progress::ProgressManager& Progress() { return ZDCore::Umbrella::GameCore()->ProgressManager().Manager(); }

    zdtest::ContentFolder content;
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    ZDGameplay::LevelOrderManager* order = nullptr;
};

}  // namespace

// Inside the list nothing changes; past it each level is its own town, one stage, from the seed
// saved for that level or else the level's own seed; the seed of another level is not used.
TEST_F(GeneratedLevelsTest, LevelsPastTheListAreTownsFromTheirSavedSeed) {
    EXPECT_EQ(order->GetScenes(1, 0), (Strings{"Start", "B"}));
    const std::string own = towns::TownSceneName(3, towns::DefaultSeed(3));
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", own}));
    EXPECT_EQ(order->GetLevelSize(2), 1);
    EXPECT_EQ(order->GetUniqueId(2, 0), own);
    EXPECT_TRUE(order->GetScenes(2, 1).empty()) << "a generated level has one stage";
    EXPECT_NE(order->GetScenes(3, 0), order->GetScenes(4, 0)) << "every level a new town";

    Progress().SetTownSeed(2, 99);
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", "Town3@99"}));
    EXPECT_EQ(order->GetScenes(3, 0), (Strings{"Start", towns::TownSceneName(4, towns::DefaultSeed(4))}));
    EXPECT_EQ(store.GetString("progress_manager_town_seed", "", ""), "99") << "kept in the game-core bucket";

    // A damaged seed is reported and the level's own seed used.
    store.SetString("progress_manager_town_seed", "", "12ab");
    eng::LogCapture log;
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", own}));
    EXPECT_TRUE(log.Contains("the saved town seed '12ab' is not a seed"));
}

// With generation off, levels past the list repeat its last ones as before.
TEST_F(GeneratedLevelsTest, WithoutGenerationLevelsPastTheListRepeat) {
    auto* data = eng::GameObject::Find("Levels")->GetComponent<ZDGameplay::LevelDataLocal>();
    content.Write("Scenes/Plain.json", R"({"objects": [{"id": 1, "name": "Plain", "components": [
        {"type": "LevelDataLocal", "fields": {"m_multiList": "Configs/List", "m_order": "LEVELS_WITH_STAGES"}}]}]})");
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Plain", eng::LoadSceneMode::Additive));
    auto* plain = eng::GameObject::Find("Plain")->GetComponent<ZDGameplay::LevelDataLocal>();
    EXPECT_TRUE(data->GeneratesTowns());
    EXPECT_FALSE(plain->GeneratesTowns());
    EXPECT_EQ(plain->GetScenesInternal(5, 0), (Strings{"Start", "B"}));
    EXPECT_EQ(plain->GeneratedScene(5), "");
}
