/*
 * Checks generated towns from name to loaded scene. A town's scene name holds a level number and a
 * seed; past the end of a written level list the level order hands out such names, and the scene
 * loader turns one into a built scene with its own ground mesh. The fixture writes a list of two
 * levels, installs the services and loads the manager scene, so that level order and saved seeds
 * work together as in play. Indices given to the level order count from 0 but town names count
 * from 1, so index 2 is Town3. The last two tests run the generator directly as the reference for
 * the mesh and the digest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentTestTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Model.h"
#include "game/core/levels/LevelDataLocal.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/towns/TownGroundMesh.h"
#include "game/towns/TownScenes.h"
#include <nlohmann/json.hpp>
#include "harness/GameServices.h"
#include "harness/TestEngine.h"

using Strings = std::vector<std::string>;

TEST(TownSceneName, ReadsBackWhatItWritesAndNothingElse) {
    towns::TownRequest r;
    // The largest 64-bit seed, 2^64 - 1, has to survive the round trip, so parsing through a
    // signed or floating type would fail here.
    ASSERT_TRUE(towns::ParseTownSceneName(towns::TownSceneName(4, 18446744073709551615ull), r));
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.seed, 18446744073709551615ull);
    ASSERT_TRUE(towns::ParseTownSceneName("Town2147483647@0", r));
    EXPECT_EQ(r.level, 2147483647);
    // Both numbers are checked one past their range: 2147483648 for the level and 2^64 for the
    // seed. Level 0 is refused though seed 0 is accepted above. Leading zeros are refused too, so
    // one level and seed cannot be spelled in two ways.
    for (const char* bad : {"Town4", "Town1", "Town@5", "Town0@5", "Town-1@5", "Town4@", "Town4@18446744073709551616",
                            "Town2147483648@1", "Town04@1", "Town4@01", "Town4@1x", "town4@1", "Town4@1@2", "Town 4@1",
                            "XTown4@1", ""})
        EXPECT_FALSE(towns::ParseTownSceneName(bad, r)) << bad;
    EXPECT_TRUE(eng::SceneManager::CanLoad("Town9@3")) << "the town source is registered with the loader";
    // The loader answers from the full parse, not from the "Town" prefix.
    EXPECT_FALSE(eng::SceneManager::CanLoad("Town9@x"));
}

namespace {

// A list of two towns with start and final scenes, generated towns past it, and the services.
class GeneratedLevelsTest : public ::testing::Test {
protected:
    // The order matters: old singletons are dropped first, then the content files and services are
    // put in place, and the manager scene that uses them is loaded last.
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
        // A failed load ends SetUp here, and GoogleTest then skips the test body, so no test runs
        // with `order` unset.
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Managers"));
        order = ZDGameplay::LevelOrderManager::Instance();
    }
    // The core service holds the address of `store`, a member of this fixture, so the services are
    // dropped before the members are destroyed.
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }
    ZDGameCore::Progress::ProgressManager& Progress() { return ZDCore::Umbrella::GameCore()->ProgressManager().Manager(); }

    // Members are destroyed in reverse order: `store` goes before `project`, whose address it was
    // given, and both go before the engine.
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
    // Index 1 is the last entry of the list, so this is the boundary: index 2 is the first
    // generated level.
    EXPECT_EQ(order->GetScenes(1, 0), (Strings{"Start", "B"}));
    const std::string own = towns::TownSceneName(3, towns::DefaultSeed(3));
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", own}));
    EXPECT_EQ(order->GetLevelSize(2), 1);
    EXPECT_EQ(order->GetUniqueId(2, 0), own);
    EXPECT_TRUE(order->GetScenes(2, 1).empty()) << "a generated level has one stage";
    EXPECT_NE(order->GetScenes(3, 0), order->GetScenes(4, 0)) << "every level a new town";

    // The seed is saved under index 2 and shows up in the name of level 3. Index 3 must still give
    // its default seed, which fails if the saved seed is applied without comparing levels.
    Progress().SetTownSeed(2, 99);
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", "Town3@99"}));
    EXPECT_EQ(order->GetScenes(3, 0), (Strings{"Start", towns::TownSceneName(4, towns::DefaultSeed(4))}));
    EXPECT_EQ(store.GetString("progress_manager_town_seed", "", ""), "99") << "kept in the game-core bucket";

    // A damaged seed is reported and the level's own seed used.
    store.SetString("progress_manager_town_seed", "", "12ab");
    // The capture has to exist before GetScenes, because the bad seed is reported when it is read
    // and not when it is stored.
    eng::LogCapture log;
    EXPECT_EQ(order->GetScenes(2, 0), (Strings{"Start", own}));
    EXPECT_TRUE(log.Contains("the saved town seed '12ab' is not a seed"));
}

// With generation off, levels past the list repeat its last ones as before.
TEST_F(GeneratedLevelsTest, WithoutGenerationLevelsPastTheListRepeat) {
    auto* data = eng::GameObject::Find("Levels")->GetComponent<ZDGameplay::LevelDataLocal>();
    content.Write("Scenes/Plain.json", R"({"objects": [{"id": 1, "name": "Plain", "components": [
        {"type": "LevelDataLocal", "fields": {"m_multiList": "Configs/List", "m_order": "LEVELS_WITH_STAGES"}}]}]})");
    // Additive loading keeps the manager scene, so `data` stays valid and both settings can be
    // compared side by side.
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Plain", eng::LoadSceneMode::Additive));
    auto* plain = eng::GameObject::Find("Plain")->GetComponent<ZDGameplay::LevelDataLocal>();
    EXPECT_TRUE(data->GeneratesTowns());
    EXPECT_FALSE(plain->GeneratesTowns());
    // Index 5 is well past the two listed levels and falls back to the last one, B.
    EXPECT_EQ(plain->GetScenesInternal(5, 0), (Strings{"Start", "B"}));
    EXPECT_EQ(plain->GeneratedScene(5), "");
}

// The ground read straight from the generator's model is the mesh the model reader makes of its text.
TEST(TownGroundMesh, IsTheMeshTheModelReaderMakes) {
    for (int level : {1, 4}) {
        towns::TownGenerator gen({level, 0});
        // Step returns true once the town is finished. The huge budget lets it do as much as it
        // can per call, but the loop still honours a false result.
        while (!gen.Step(1e9)) {
        }
        std::string error;
        std::unique_ptr<eng::Mesh> fast = towns::GroundMesh(gen.GroundModel(), error);
        ASSERT_NE(fast, nullptr) << error;
        const std::string& text = gen.GroundModelText();
        std::unique_ptr<eng::Model> model = eng::Model::LoadFromMemory(std::vector<uint8_t>(text.begin(), text.end()), false, "", error);
        ASSERT_NE(model, nullptr) << error;
        std::unique_ptr<eng::Mesh> read = model->TakeMesh(0);
        const eng::MeshData& a = fast->Data();
        const eng::MeshData& b = read->Data();
        // Sizes are asserted first because the loop below indexes `b` by the length of `a`.
        ASSERT_EQ(a.positions.size(), b.positions.size());
        // Without a minimum size, two empty meshes would compare equal and the test would prove
        // nothing.
        EXPECT_GT(a.positions.size(), 100u);
        // The comparison is exact, so both routes must give the same floats in the same vertex
        // order. ASSERT stops at the first difference instead of reporting thousands.
        for (size_t i = 0; i < a.positions.size(); ++i) {
            ASSERT_EQ(a.positions[i], b.positions[i]) << i;
            ASSERT_EQ(a.normals[i], b.normals[i]) << i;
            ASSERT_EQ(a.colors[i], b.colors[i]) << i;
        }
        EXPECT_EQ(a.submeshes, b.submeshes);
        EXPECT_TRUE(b.uvs.empty() || a.uvs.empty());
    }
    std::string error;
    // A model without a mesh gives null and a reason in `error`, not an empty mesh.
    EXPECT_EQ(towns::GroundMesh(nlohmann::json::parse(R"({"buffers": [], "meshes": []})"), error), nullptr);
    EXPECT_NE(error.find("not one mesh"), std::string::npos) << error;
}

// A generated town loaded in the background comes in slices, then is a scene like a file's, with a
// ground of its own; the ground of a town no longer loaded is let go when the next town is made.
TEST(TownScenes, ATownLoadsInSlicesWithItsOwnGround) {
    zdtest::TestEngine engine;
    // A small budget per frame forces the work to spread over several frames, which the frame and
    // slice counts below rely on.
    eng::SceneSystem::Current()->SetBuildBudget(0.004);
    eng::LogCapture quiet;  // the town alone, without the main scene's managers
    auto load = [&](const std::string& name) {
        auto op = eng::SceneManager::LoadSceneAsync(name, eng::LoadSceneMode::Additive);
        int frames = 0;
        // The cap of 5000 frames turns a load that never ends into a failed Succeeded check
        // instead of a hang.
        while (!op->IsDone() && frames < 5000) {
            engine.Step();
            ++frames;
        }
        EXPECT_TRUE(op->Succeeded()) << name;
        return frames;
    };
    EXPECT_GT(load("Town4@5"), 2) << "made and built over frames";
    const towns::MadeTown* made = towns::TownScenes::Find("Town4@5");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->summary.seed, 5u);
    EXPECT_GT(made->summary.blocks, 0);
    EXPECT_GT(made->slices, 1);
    {
        // The same request is run here without slicing. Equal digests show that where the work is
        // cut between frames does not change the town.
        towns::TownGenerator gen({4, 5});
        while (!gen.Step(1e9)) {
        }
        EXPECT_EQ(made->digest, gen.Digest()) << "the digest made in slices is the generator's";
    }
    eng::GameObject* ground = eng::GameObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    eng::Mesh* mesh = ground->GetComponent<eng::MeshFilter>()->SharedMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh name is built from the scene name with "@" turned into "_", so Town4@5 gives
    // Ground_Town4_5.
    EXPECT_EQ(mesh->Name(), "Models/Ground_Town4_5");
    // The same pointer is expected: the mesh is found under its name in the resources, not copied
    // for the object.
    EXPECT_EQ(eng::Resources::Load<eng::Mesh>("Models/Ground_Town4_5"), mesh);
    // Unloading is asynchronous, so a frame is stepped to let it take effect before the next town
    // is made.
    eng::SceneManager::UnloadSceneAsync("Town4@5");
    engine.Step();
    load("Town4@6");
    EXPECT_EQ(eng::Resources::Load<eng::Mesh>("Models/Ground_Town4_5"), nullptr) << "let go with its town";
    EXPECT_NE(eng::Resources::Load<eng::Mesh>("Models/Ground_Town4_6"), nullptr);
}
