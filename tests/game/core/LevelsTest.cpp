/*
 * Exercises level list lookup, scene chaining, palette choice and the stage override against JSON
 * content written to a scratch folder, in an engine that the tests step frame by frame. The
 * fixture writes the content, installs the services and then loads a manager scene, whose
 * components are reached through their Instance() calls. Progress supplies the current level and
 * stage, LevelManager turns them into a scenario, and SceneHandler loads its scenes and places
 * their roots end to start. Loads and unloads finish in later frames, so tests pass a callback
 * that sets a flag and step until it is set.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/ContentTestTypes.h"
#include "engine/content/SceneManager.h"
#include "engine/object/GameObject.h"
#include "game/core/Umbrella.h"
#include "game/core/levels/LevelDataLocal.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/LevelStageOverrider.h"
#include "game/core/levels/SceneHandler.h"
#include "game/core/levels/SceneRoot.h"
#include "game/core/levels/SimplePaletteManager.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;
using eng::Vector3;
using Strings = std::vector<std::string>;

namespace {

// Formats a vector as a JSON array for the scene text. std::to_string prints six decimals, so
// finer positions would be rounded on their way into the file.
std::string Vec(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A scratch content folder with two level lists, stage scenes that each hold a SceneRoot, and a
// manager scene; the services as the boot sets them up.
class LevelsTest : public ::testing::Test {
protected:
    // The order counts here: static managers are reset before the scene creates new ones, the
    // content exists before anything loads it, and the services stand before the manager
    // components start. The Instance() pointers are taken last, once the scene is in.
    void SetUp() override {
        LevelOrderManager::ResetForTests();
        SceneHandler::ResetForTests();
        LevelManager::ResetForTests();
        SimplePaletteManager::ResetForTests();
        // Ten levels; level 0 has three stages, the last level chunks A, B, C.
        std::string levels;
        // Levels 1 to 8 have one scene each, named after their index. The level count of 10
        // together with the loop buffer of 3 in the manager scene makes levels 7, 8 and 9 the ones
        // that repeat. Level 7 alone carries custom data in this list.
        for (int i = 0; i < 10; ++i) {
            std::string scenes = i == 0   ? R"(["L0S0", "L0S1", "L0S2"])"
                                 : i == 9 ? R"(["A", "B", "C"])"
                                          : "[\"Level" + std::to_string(i) + "\"]";
            levels += std::string(i ? ", " : "") + "{\"clientId\": \"level" + std::to_string(i) +
                      "\", \"scenes\": " + scenes + (i == 7 ? R"(, "m_customData": "Configs/Palette")" : "") +
                      "}";
        }
        content.Write("Configs/Multi.json", R"({"type": "MultiSceneListData", "fields": {
            "startScene": "Start", "inbetweenScene": "X", "finalScene": "Final", "levels": [)" +
                                                levels + "]}}");
        content.Write("Configs/Simple.json", R"({"type": "SimpleSceneListData", "fields": {
            "startScene": "", "finalScene": "Final",
            "levels": [{"scene": "Level0"}, {"scene": "Level1", "m_customData": "Configs/Palette"}]}})");
        content.Write("Configs/Palette.json", R"({"type": "SimplePaletteScriptable", "fields": {}})");
        content.Write("Configs/Palette2.json", R"({"type": "SimplePaletteScriptable", "fields": {}})");
        // Levels 2 to 6 are named in the multi list but get no scene file, so a test that wants to
        // load one must call Stage for it first. The default root runs from z -1 to z 1, which
        // makes each scene 2 units long.
        for (const char* name : {"Start", "Final", "X", "A", "B", "C", "L0S0", "L0S1", "L0S2", "Level0",
                                 "Level1", "Level7", "Level8"})
            Stage(name, Vector3(0, 0, -1), Vector3(0, 0, 1));
        // LEVELS_WITH_STAGES is the starting order, so a test that never calls SetOrder loads
        // Start, one stage and Final.
        content.Write("Scenes/Managers.json", R"({"objects": [
            {"id": 1, "name": "Levels", "components": [
                {"type": "LevelDataLocal", "fields": {"m_loopedLevelBuffer": 3, "m_multiList": "Configs/Multi",
                                                      "m_simpleList": "Configs/Simple"}},
                {"type": "LevelOrderManager", "fields": {"m_order": "LEVELS_WITH_STAGES"}},
                {"type": "LevelManager"}]},
            {"id": 2, "name": "Scenes", "components": [{"type": "SceneHandler"}]},
            {"id": 3, "name": "Palettes", "components": [
                {"type": "SimplePaletteManager", "fields": {"m_palettes": ["Configs/Palette", "Configs/Palette2"]}}]}
        ]})");
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(
            std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with
        // the null order and handler pointers.
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Managers"));
        order = LevelOrderManager::Instance();
        handler = SceneHandler::Instance();
    }
    // The installed services were given a pointer to store, a member of this fixture. They are
    // dropped here, while store still exists.
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }

    // Writes the scene file under the given name, replacing an earlier one, so a test can change
    // the geometry as long as it does so before the scene is loaded. The object bears the scene's
    // name because RootPosition looks it up by that name.
    void Stage(const std::string& name, Vector3 start, Vector3 end, Vector3 endForward = Vector3::forward()) {
        content.Write("Scenes/" + name + ".json",
                      R"({"objects": [{"id": 1, "name": ")" + name +
                          R"(", "components": [{"type": "SceneRoot", "fields": {"m_startPosition": )" +
                          Vec(start) + R"(, "m_endPosition": )" + Vec(end) + R"(, "m_endPointForward": )" +
                          Vec(endForward) + "}}]}]}");
    }
    /// Steps until the flag is set; the number of frames it took, or -1.
    int StepUntil(const bool& flag, int limit = 100000) {
        // The step comes before the check, so a flag that is already set also gives 1. A test that
        // wants to prove a callback came later has to check that the flag is false first.
        for (int i = 1; i <= limit; ++i) {
            engine.Step();
            if (flag) return i;
        }
        return -1;
    }
    // The far-off fallback turns a missing root into a failed position comparison instead of a
    // null dereference.
    static Vector3 RootPosition(const std::string& name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go ? go->GetTransform()->Position() : Vector3(-999, -999, -999);
    }
    // Counts copies rather than asking whether the scene is loaded, since one scenario can hold
    // the same scene more than once, as X between chunks.
    static int LoadedCopies(const std::string& name) {
        int n = 0;
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i)
            n += eng::SceneManager::GetSceneAt(i).Name() == name;
        return n;
    }
    ZDCore::GameCoreService::ProgressManagerAccess& Progress() {
        return ZDCore::Umbrella::GameCore()->ProgressManager();
    }

    // Members are destroyed in reverse order: store goes before project, whose address it was
    // given, and both go before the engine and the content folder.
    zdtest::ContentFolder content;
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    // Neither pointer is owned. A test that resets a manager and loads another has to fetch the
    // new instance itself.
    LevelOrderManager* order = nullptr;
    SceneHandler* handler = nullptr;
};

// Indexes inside the list stay as they are. Past the end, with b as the smaller of buffer and
// count, the expected level is count - b + (index - count) % b. For level 13 of 10 with buffer 3
// that is 7 + 3 % 3 = 7; for level 11 of 3 with buffer 99, b becomes 3 and the result is 0 + 8 % 3
// = 2.
TEST(LoopedLevel, TheLastLevelsRepeatInTurn) {
    struct Case {
        int index, count, buffer, expected;
    };
    const Case cases[] = {
        {0, 10, 3, 0},   {9, 10, 3, 9},  {10, 10, 3, 7},  {11, 10, 3, 8}, {12, 10, 3, 9},
        {13, 10, 3, 7},  {25, 10, 1, 9}, {12, 10, 10, 2}, {11, 3, 99, 2},  // a buffer longer than the list
                                                                           // repeats the whole list
        {-1, 10, 3, -1}, {0, 0, 1, -1},  {10, 10, 0, -1},                  // no valid entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelDataLocal::LoopedLevel(c.index, c.count, c.buffer), c.expected)
            << "level " << c.index << " of " << c.count << ", buffer " << c.buffer;
}

// Runs one table through the order types on the same LevelOrderManager, so state set by one row
// carries over to the next. The size is the number of stages or chunks in a level, and the two
// orders that give no scenes here still report it.
TEST_F(LevelsTest, EachOrderListsItsScenesWithoutEmptyNames) {
    struct Case {
        LevelOrderType order;
        int level, stage;
        Strings scenes;
        int size;
        std::string uniqueId;
    };
    // Level 13 is past the ten levels and maps to 10 - 3 + 3 % 3 = 7. In the chunk row the stage
    // does not narrow the scene list, which holds all chunks with X between them; it only picks
    // the unique id, so stage 1 gives B. Level 5 of the simple list maps to 2 - 2 + 3 % 2 = 1.
    const Case cases[] = {
        {LevelOrderType::LEVELS_WITH_STAGES, 0, 0, {"Start", "L0S0", "Final"}, 3, ""},
        {LevelOrderType::LEVELS_WITH_STAGES, 0, 2, {"Start", "L0S2", "Final"}, 3, ""},
        {LevelOrderType::LEVELS_WITH_STAGES, 13, 0, {"Start", "Level7", "Final"}, 1, ""},
        {LevelOrderType::LEVELS_WITH_CHUNKS, 9, 1, {"Start", "A", "X", "B", "X", "C", "Final"}, 3, "B"},
        {LevelOrderType::LEVELS_WITH_STAGE_WITH_CHUNKS, 0, 0, {}, 3, ""},
        {LevelOrderType::OVERRIDE, 0, 0, {}, 3, ""},
        // Last: setting this order bounds the loop buffer by the simple list's two levels for good.
        {LevelOrderType::LEVELS, 1, 0, {"Level1", "Final"}, 1, "Level1"},  // the empty start scene is left
                                                                           // out
        {LevelOrderType::LEVELS, 5, 0, {"Level1", "Final"}, 1, "Level1"},  // past the list: buffer clamped to
                                                                           // 2
    };
    for (const Case& c : cases) {
        order->SetOrder(c.order);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.order)) + " level " + std::to_string(c.level) +
                     " stage " + std::to_string(c.stage));
        EXPECT_EQ(order->GetScenes(c.level, c.stage), c.scenes);
        EXPECT_EQ(order->GetLevelSize(c.level), c.size);
        EXPECT_EQ(order->GetUniqueId(c.level, c.stage), c.uniqueId);
    }
    order->SetOrder(LevelOrderType::LEVELS);
    EXPECT_EQ(order->GetlevelCount(), 2);
    EXPECT_EQ(order->LoopedLevelBuffer(), 2) << "the buffer is bounded by the simple list's two levels";
    // Compares pointers: the path in the level entry must resolve to the same loaded asset that
    // Resources::Load returns. A request for another type, or for a level without custom data,
    // gives null, so callers have to check the result.
    EXPECT_EQ(order->GetLevelCustomData<SimplePaletteScriptable>(1),
              eng::Resources::Load<SimplePaletteScriptable>("Configs/Palette"));
    EXPECT_EQ(order->GetLevelCustomData<SimpleSceneListData>(1), nullptr) << "custom data of another type";
    EXPECT_EQ(order->GetLevelCustomData<SimplePaletteScriptable>(0), nullptr);
    EXPECT_THROW(order->GetServerLevelData(0, 0), std::logic_error);
    EXPECT_THROW(order->GetAllLevels(), std::logic_error);
}

TEST_F(LevelsTest, EmptyStartInBetweenAndFinalNamesAreLeftOut) {
    content.Write("Configs/Multi.json", R"({"type": "MultiSceneListData", "fields": {
        "startScene": "", "inbetweenScene": "", "finalScene": "",
        "levels": [{"scenes": ["A", "", "B"]}]}})");
    // Drops the loaded assets so that the lookups below read the rewritten file; a list loaded
    // earlier would still hold the levels from SetUp.
    eng::Resources::UnloadAll();
    order->SetOrder(LevelOrderType::LEVELS_WITH_CHUNKS);
    // The empty middle chunk leaves no gap, and with no in-between name nothing is put between A
    // and B.
    EXPECT_EQ(order->GetScenes(0, 0), (Strings{"A", "B"}));
    order->SetOrder(LevelOrderType::LEVELS_WITH_STAGES);
    EXPECT_EQ(order->GetScenes(0, 1), Strings{}) << "an unnamed stage loads nothing";
    EXPECT_EQ(order->GetScenes(0, 3), Strings{}) << "a stage past the level is an error, not a crash";
}

// A root is placed at the running end point minus its own local start. Start ends at z 10, so L0S0
// with local start z -5 goes to z 15 and ends at z 20; Final with local start x 1 then goes to x
// -1, z 20. The sideways end direction of Start turns nothing, as orientation is off in this
// manager scene.
TEST_F(LevelsTest, ScenarioRootsChainEndToStartAndTheCallbackSeesThemAll) {
    Stage("Start", Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(1, 0, 0));
    Stage("L0S0", Vector3(0, 0, -5), Vector3(0, 0, 5));
    Stage("Final", Vector3(1, 0, 0), Vector3(0, 0, 0));
    bool loaded = false;
    size_t rootsAtCallback = 0;
    // The roots are counted inside the callback, not after it, to prove that all three are already
    // registered when the caller is told.
    LevelManager::Instance()->LoadCurrentStage([&] {
        loaded = true;
        rootsAtCallback = handler->GetAllRootsForScenario("l0s0").size();
    });
    // The key is built from level and stage, and is set as soon as the load is asked for, before a
    // scene has come in.
    EXPECT_EQ(LevelManager::Instance()->LoadedScenarioKey(), "l0s0");
    EXPECT_FALSE(loaded);
    EXPECT_GT(StepUntil(loaded), 0);
    EXPECT_EQ(rootsAtCallback, 3u);
    EXPECT_EQ(RootPosition("Start"), Vector3(0, 0, 0));
    EXPECT_EQ(RootPosition("L0S0"), Vector3(0, 0, 15));  // its start point (z -5) on the end of Start (z 10)
    EXPECT_EQ(RootPosition("Final"), Vector3(-1, 0, 20));
    EXPECT_EQ(handler->OrientationForNextRoot(), Vector3::zero()) << "cleared once the scenario is in";
    EXPECT_FALSE(LevelManager::Instance()->IsLastStage());
    // Level 0 has three stages, so index 2 is its last.
    Progress().OverrideStage(2);
    EXPECT_TRUE(LevelManager::Instance()->IsLastStage());
}

TEST_F(LevelsTest, RootsTakeTheChainedDirectionWhenOrientationIsOn) {
    content.Write("Scenes/Managers2.json", R"({"objects": [{"id": 1, "components": [
        {"type": "SceneHandler", "fields": {"m_useOrientation": true, "m_sceneStartOffset": [0, 2, 0]}}]}]})");
    // The handler from SetUp has orientation off. After the reset, Instance() returns the one from
    // the new scene, and the stored pointer must be replaced to match.
    SceneHandler::ResetForTests();
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Managers2"));
    handler = SceneHandler::Instance();
    Stage("Start", Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(1, 0, 0));
    Stage("L0S0", Vector3(0, 0, -5), Vector3(0, 0, 5));
    bool loaded = false;
    handler->LoadScenario("k", Strings{"Start", "L0S0"}, [&] { loaded = true; });
    ASSERT_GT(StepUntil(loaded), 0);
    EXPECT_EQ(RootPosition("Start"), Vector3(0, 2, 0)) << "the start offset is added";
    // Turned to face +x: its start point (local z -5) is now 5 units behind on x.
    EXPECT_EQ(RootPosition("L0S0"), Vector3(5, 2, 10));
    EXPECT_EQ(eng::GameObject::Find("L0S0")->GetTransform()->Forward(), Vector3(1, 0, 0));
    // The turned root at x 5 has its end point (local z 5) another 5 units along +x, which gives x
    // 10; height and z carry over from the joint.
    EXPECT_EQ(handler->PositionForNextRoot(), Vector3(10, 2, 10));
}

// Both scenes are 10 units long, starting at their own origin, so the z of a root tells directly
// which rule placed it: 20 is the end of scenario one, 30 would be the end of scenario two, 0 is
// the origin.
TEST_F(LevelsTest, KeepSamePosStartsWhereThePreviousScenarioStartedAndResetStartsAtTheOrigin) {
    Stage("A", Vector3(0, 0, 0), Vector3(0, 0, 10));
    Stage("B", Vector3(0, 0, 0), Vector3(0, 0, 10));
    bool done = false;
    handler->LoadScenario("one", Strings{"A", "A"}, [&] { done = true; });
    ASSERT_GT(StepUntil(done), 0);
    EXPECT_EQ(handler->PositionForNextRoot(), Vector3(0, 0, 20));
    done = false;
    handler->LoadScenario("two", "B", [&] { done = true; });
    ASSERT_GT(StepUntil(done), 0);
    EXPECT_EQ(RootPosition("B"), Vector3(0, 0, 20))
        << "by default a scenario goes on where the last root ended";
    EXPECT_EQ(handler->LastScenarioStartlPosition(), Vector3(0, 0, 20));
    done = false;
    handler->UnloadScenario("two", [&] { done = true; });
    ASSERT_GT(StepUntil(done), 0);
    handler->LoadScenario(
        "two", "B", [&] { done = true; }, false, /*keepSamePos*/ true);
    // The flag is still true from the unload. Clearing it after the call works because the
    // callback comes in a later frame; a callback run inside LoadScenario would be lost here and
    // StepUntil would give -1.
    done = false;
    ASSERT_GT(StepUntil(done), 0);
    EXPECT_EQ(RootPosition("B"), Vector3(0, 0, 20)) << "keepSamePos: where the scenario before started";
    done = false;
    handler->UnloadAll([&] { done = true; });
    ASSERT_GT(StepUntil(done), 0);
    handler->LoadScenario(
        "three", "B", [&] { done = true; }, /*resetPosition*/ true);
    done = false;
    ASSERT_GT(StepUntil(done), 0);
    EXPECT_EQ(RootPosition("B"), Vector3(0, 0, 0));
}

// Level 9 in chunk order loads Start, A, X, B, X, C and Final: seven roots, with X loaded twice.
// Unloading must therefore remove both copies of X and not stop at the first match by name.
TEST_F(LevelsTest, UnloadingDestroysTheRootsAndEveryCopyOfTheScenesThenCallsBack) {
    order->SetOrder(LevelOrderType::LEVELS_WITH_CHUNKS);
    Progress().OverrideLevel(9);
    bool loaded = false;
    LevelManager::Instance()->LoadCurrentStage([&] { loaded = true; });
    ASSERT_GT(StepUntil(loaded), 0);
    EXPECT_EQ(LoadedCopies("X"), 2);
    EXPECT_EQ(handler->GetAllRootsForScenario("l9s0").size(), 7u);

    bool unloaded = false;
    LevelManager::Instance()->UnloadLastStage([&] { unloaded = true; });
    // Needed for the next check, as StepUntil would also give 1 if the callback had already run
    // inside UnloadLastStage.
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(StepUntil(unloaded), 1) << "the callback follows one frame later";
    EXPECT_EQ(eng::GameObject::Find("A"), nullptr);
    for (const char* name : {"Start", "A", "X", "B", "C", "Final"}) EXPECT_EQ(LoadedCopies(name), 0) << name;
    EXPECT_TRUE(handler->LoadedScenarios().empty());
    EXPECT_EQ(LevelManager::Instance()->LoadedScenarioKey(), "l9s0") << "the key is kept";
}

// With no scenario loaded the callback is dropped, not called at once, so a caller must not rely
// on it to go on unless a load came before. Five steps are well past the one frame an unload
// callback takes.
TEST_F(LevelsTest, UnloadLastStageBeforeAnyLoadDoesNothing) {
    bool called = false;
    LevelManager::Instance()->UnloadLastStage([&] { called = true; });
    engine.Step(5);
    EXPECT_FALSE(called);
}

TEST_F(LevelsTest, ARestartRightAfterTheLoadWaitsForItsScenesBeforeUnloading) {
    bool unloaded = false;
    LevelManager::Instance()->LoadCurrentStage({});
    // No frame passes between the two calls, so the scenes are still on their way in. Unloading
    // without waiting would find nothing to remove, and the scenes would then arrive and stay.
    LevelManager::Instance()->UnloadLastStage([&] { unloaded = true; });
    ASSERT_GT(StepUntil(unloaded), 0);
    eng::LogCapture cap;
    // Extra frames give a scene that finishes late the chance to show up in the counts below.
    engine.Step(3);
    for (auto& m : cap.Messages()) printf("log %s\n", m.message.c_str());
    for (const char* name : {"Start", "L0S0", "Final"}) EXPECT_EQ(LoadedCopies(name), 0) << name;
}

// Resetting the services first recreates the case of a scene that starts before the boot has
// installed them. The overrider must stay in its scene until they exist, then set the progress and
// destroy its object.
TEST_F(LevelsTest, AnOverriderAppliesOnceTheFacadeExistsAndRemovesItself) {
    ZDCore::Umbrella::Instance().Reset();
    content.Write("Scenes/Override.json",
                  R"({"objects": [{"id": 1, "name": "Overrider", "components": [
                      {"type": "LevelStageOverrider", "fields": {"level": 4, "stage": 2}}]}]})");
    eng::SceneManager::LoadScene("Override", eng::LoadSceneMode::Additive);
    engine.Step(3);
    EXPECT_NE(eng::GameObject::Find("Overrider"), nullptr) << "waits for the facade";
    // The store was initialised in SetUp and belongs to the fixture, so it survived the reset and
    // can be handed to a new service as it is.
    ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
    ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
    engine.Step(2);
    // The values are taken as given, not checked against the list: level 4 has a single scene
    // there, yet stage 2 is kept.
    EXPECT_EQ(Progress().GetCurrentLevel(), 4);
    EXPECT_EQ(Progress().GetCurrentStage(), 2);
    EXPECT_EQ(eng::GameObject::Find("Overrider"), nullptr);
}

// The palette index is the level modulo the palette count, so level 3 of two palettes gives index
// 1. Negative levels do not wrap, and an empty list throws rather than reaching a modulo by zero.
TEST_F(LevelsTest, PalettesRepeatByLevel) {
    SimplePaletteManager* palettes = SimplePaletteManager::Instance();
    auto* first = eng::Resources::Load<SimplePaletteScriptable>("Configs/Palette");
    auto* second = eng::Resources::Load<SimplePaletteScriptable>("Configs/Palette2");
    EXPECT_EQ(palettes->GetPaletteForLevel(0), first);
    EXPECT_EQ(palettes->GetPaletteForLevel(3), second);
    EXPECT_THROW(palettes->GetPaletteForLevel(-1), std::out_of_range);
    palettes->m_palettes.clear();
    EXPECT_THROW(palettes->GetPaletteForLevel(0), std::out_of_range);
}

}  // namespace
