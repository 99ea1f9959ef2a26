/*
 * Runs the game's main scene with its screens and services on a test engine and checks the path
 * from boot through play, stage end, restart, game over, shop and level select. The fixture resets
 * the singletons, wires saving, analytics and progress into the umbrella, and records five
 * gameplay events in the order they fire. Tests call GameManager or press buttons, step frames,
 * then compare the screen stack, the event counts and the loaded stage scenes. Changes tied to a
 * frame need a Step, while stage loading needs StepUntil, because it ends at no fixed frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/SceneManager.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/flow/GameManager.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/core/screens/GameScreen.h"
#include "game/core/screens/LevelCompleteScreen.h"
#include "game/core/screens/Screen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/core/screens/StartScreen.h"
#include "game/economy/MetaUpgrades.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradesPopup.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/presentation/PopUpFullScreenFade.h"
#include "game/player/PlayerManager.h"
#include "game/progression/Progression.h"
#include "harness/TestEngine.h"

using ZDUserInterface::Screen;
using ZDUserInterface::ScreenManager;
using ID = GameScreenManager::ScreenID;

namespace {

// The game's own main scene and screens over the services as the boot sets them up.
class GameFlowTest : public ::testing::Test {
protected:
    // Singletons and send counts live as long as the process, so they are reset before any service
    // is installed. Otherwise a screen stack, a balance or a count left by one test would show up
    // in the next.
    void SetUp() override {
        GameManager::ResetForTests();
        PlayerManager::ResetForTests();
        ScreenManager::ResetForTests();
        LevelManager::ResetForTests();
        ZDGameplay::LevelOrderManager::ResetForTests();
        ZDGameplay::SceneHandler::ResetForTests();
        ZDGameplay::ResourcesManager::ResetForTests();
        ZDGameplay::SimpleBank::ResetForTests();
        ZDGameplay::UpgradeManager::ResetForTests();
        MetaUpgrades::ResetForTests();
        Progression::ResetForTests();
        GameplayEvents::ResetSendCounts();
        // The store is initialised before CoreService is handed its address; the fixture keeps
        // ownership of it.
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(
            std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        // The events are static and the handlers capture this fixture, so TearDown has to clear
        // the same five events. An event added here needs an entry there and in Name as well.
        for (auto* e :
             {&GameplayEvents::LevelComplete, &GameplayEvents::StageComplete, &GameplayEvents::GameStarted,
              &GameplayEvents::RestartedGame, &GameplayEvents::ShopClosedEvent})
            *e += [this, e] { order.push_back(Name(e)); };
    }
    void TearDown() override {
        // A handler left attached would push into the order vector of a destroyed fixture when a
        // later test fires the event.
        for (auto* e :
             {&GameplayEvents::LevelComplete, &GameplayEvents::StageComplete, &GameplayEvents::GameStarted,
              &GameplayEvents::RestartedGame, &GameplayEvents::ShopClosedEvent})
            e->Clear();
        // The services go while the store they point at still exists, since the members are
        // destroyed only after TearDown.
        ZDCore::Umbrella::Instance().Reset();
    }
    // Events are told apart by address. The last return takes whatever the four tests above it did
    // not match, so a sixth recorded event without its own line would be logged as ShopClosed.
    static std::string Name(const GameplayEvents::BasicEvent* e) {
        if (e == &GameplayEvents::LevelComplete) return "LevelComplete";
        if (e == &GameplayEvents::StageComplete) return "StageComplete";
        if (e == &GameplayEvents::GameStarted) return "GameStarted";
        if (e == &GameplayEvents::RestartedGame) return "RestartedGame";
        return "ShopClosed";
    }

    /// Loads the main scene and plays until the first stage is in.
    void ColdStart() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // run on with the scene half started.
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainScene"));
        ASSERT_EQ(Stack(), std::vector<std::string>{"StartScreen"});
        // The first frame moves from the start screen into play; the stage scene arrives some
        // frames later.
        engine.Step();
        ASSERT_TRUE(StepUntil([] { return StageLoaded("Town1"); }));
    }
    /// Steps frames until `done` (stage files are read in the background, so this waits on the clock).
    bool StepUntil(const std::function<bool()>& done) {
        // The steady clock is not moved by changes to the system time. After 20 seconds the result
        // is false, so the caller's ASSERT fails instead of the run hanging.
        auto start = std::chrono::steady_clock::now();
        // The condition is checked before the first step, so one that already holds costs no
        // frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
            engine.Step();
            // The short sleep gives the background read some time, rather than spinning through
            // frames as fast as possible.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    static bool StageLoaded(const std::string& name) {
        return eng::SceneManager::GetSceneByName(name).IsValid();
    }
    // Names run from the bottom of the stack to the top, so the last entry is the screen that Top
    // returns.
    static std::vector<std::string> Stack() {
        std::vector<std::string> names;
        for (Screen* s : ScreenManager::Instance()->GetScreenStack()) names.push_back(s->TemplateName());
        return names;
    }
    // Null when the stack is empty, which is why the press helpers check their screen first.
    static Screen* Top() { return ScreenManager::Instance()->GetCurrentScreen(); }
    // Presses whichever button the search through the children finds first, so it suits screens
    // where that is the wanted one. Menus with several buttons need PressButtonNamed.
    static void PressButton(Screen* screen) {
        ASSERT_NE(screen, nullptr);
        eng::Button* b = screen->GetGameObject()->GetComponentInChildren<eng::Button>();
        ASSERT_NE(b, nullptr);
        b->Press();
    }
    /// Presses the button on the screen's object called `name`.
    static void PressButtonNamed(Screen* screen, const std::string& name) {
        ASSERT_NE(screen, nullptr);
        std::vector<eng::Button*> buttons;
        screen->GetGameObject()->GetComponentsInChildren<eng::Button>(buttons);
        // The first match is pressed and ends the search, so FAIL is reached only when no button
        // carries the name.
        for (eng::Button* b : buttons)
            if (b->GetGameObject()->Name() == name) return b->Press();
        FAIL() << "no button " << name << " on " << screen->GetGameObject()->Name();
    }
    int Sent(const std::string& name) const {
        auto& counts = GameplayEvents::SendCounts();
        // A name without an entry counts as 0, and looking it up adds none to the shared map.
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }
    // Goes through the umbrella's game core, so it works only between SetUp installing that
    // service and TearDown resetting the umbrella.
    ZDCore::GameCoreService::ProgressManagerAccess& Progress() {
        return ZDCore::Umbrella::GameCore()->ProgressManager();
    }

    // Declared first, so the engine is built before the save store and destroyed after it.
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    std::vector<std::string> order;
};

// Repeats the steps of ColdStart by hand, because the states before and just after the first frame
// are what is being checked.
TEST_F(GameFlowTest, AColdStartShowsTheGameScreenAfterOneFrameWhileTheStageLoads) {
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainScene"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"StartScreen"});
    EXPECT_NE(ScreenManager::Instance()->GetCanvas(), nullptr);
    EXPECT_EQ(ZDCore::Umbrella::Core()->GetCanvas(), ScreenManager::Instance()->GetCanvas());
    EXPECT_EQ(ScreenManager::Instance()->GetCanvasRefResolution(), eng::Vector2(1242, 2208));
    // This single frame swaps the screens, sends GameStarted and removes the start screen object,
    // all without waiting for the stage.
    engine.Step();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"});
    EXPECT_EQ(Sent("GameStarted"), 1);
    EXPECT_FALSE(StageLoaded("Town1")) << "the stage is still loading";
    EXPECT_EQ(eng::GameObject::Find("StartScreen(Clone)"), nullptr)
        << "the start screen went in the same frame";
    EXPECT_TRUE(ZDGameplay::ResourcesManager::Instance()->IsRegistered(GameManager::PLAYER_CASH));
    ASSERT_TRUE(StepUntil([] { return StageLoaded("Town1"); }));
    // Ten more frames after the stage is in show that its arrival does not send GameStarted a
    // second time.
    engine.Step(10);
    EXPECT_EQ(Sent("GameStarted"), 1);
    // Analytics writes one event per line into the data folder. Reading just the first line also
    // proves that nothing was reported before the level start.
    std::ifstream analytics(engine.DataDir() + "/analytics.jsonl");
    std::string line;
    std::getline(analytics, line);
    EXPECT_NE(line.find("\"game_level_progress\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"state\":\"start\""), std::string::npos) << line;

    // The HUD shows the cash and counts to what is added.
    ZDGameplay::ResourcesManager::Instance()->Add(GameManager::PLAYER_CASH, 1200);
    // The counter climbs over several frames, so the text is read after it has had 60 of them to
    // reach 1200, shown with a thousands separator.
    engine.Step(60);
    eng::Text* cash = Top()->GetGameObject()->GetComponentInChildren<eng::Text>();
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->GetText(), "1,200");
}

TEST_F(GameFlowTest, StageCompleteOfATownsOnlyStageCompletesTheLevelAndSendsLevelCompleteFirst) {
    ColdStart();
    // ColdStart has already recorded GameStarted; clearing leaves only what the completion sends.
    order.clear();
    GameManager::Instance()->StageComplete();  // a town is one stage
    // No frame is stepped in between, so the screen change and both events happen inside the
    // StageComplete call.
    EXPECT_EQ(Stack(), std::vector<std::string>{"LevelCompleteScreen"});
    EXPECT_EQ(order, (std::vector<std::string>{"LevelComplete", "StageComplete"}));
    // Progress was level 0, stage 0. With one stage in the town, completing it moves to level 1
    // and sets the stage back to 0.
    EXPECT_EQ(Progress().GetCurrentLevel(), 1);
    EXPECT_EQ(Progress().GetCurrentStage(), 0);
}

TEST_F(GameFlowTest, RestartUnloadsTheStageLoadsTheCurrentOneAndPlaysOn) {
    ColdStart();
    GameManager::Instance()->StageComplete();
    order.clear();
    PressButton(Top());  // "NEXT LEVEL": ResetGame, bound in the template
    PressButton(Top());  // a second press while the fade runs does nothing
    // The restart waits behind the full-screen fade until the fade covers the screen.
    EXPECT_EQ(Stack(), std::vector<std::string>{"LevelCompleteScreen"});
    EXPECT_TRUE(ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning());
    // The wait is on the event rather than a number of frames, since the restart runs only once
    // the fade covers the screen.
    ASSERT_TRUE(StepUntil([this] { return !order.empty(); }));
    EXPECT_EQ(Stack(), std::vector<std::string>{"StartScreen"});
    EXPECT_EQ(order, std::vector<std::string>{"RestartedGame"});
    // On a cold start one frame was enough to leave the start screen. Here the same step must
    // leave it standing, until Play is pressed.
    engine.Step();
    EXPECT_EQ(Stack(), std::vector<std::string>{"StartScreen"})
        << "between towns the start screen waits with its menu (the coins can be spent)";
    EXPECT_TRUE(dynamic_cast<StartScreen*>(Top())->MenuShown());
    PressButtonNamed(Top(), "UpgradesButton");
    auto* upgrades = eng::GameObject::FindObjectOfType<UpgradesPopup>();
    ASSERT_NE(upgrades, nullptr) << "the menu's second button opens the upgrades panel";
    // The panel is closed again before Play, so that it is not still open when the count of active
    // popups is checked at the end.
    upgrades->Close();
    PressButtonNamed(Top(), "PlayButton");
    engine.Step();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"});
    EXPECT_EQ(order, (std::vector<std::string>{"RestartedGame", "GameStarted"}));
    ASSERT_TRUE(StepUntil([] { return StageLoaded("Town2"); }));
    EXPECT_FALSE(StageLoaded("Town1"));
    // The key stands for level 1, stage 0, the progress that completing Town1 left behind.
    EXPECT_EQ(LevelManager::Instance()->LoadedScenarioKey(), "l1s0");
    // One came from ColdStart and one from pressing Play; the restart itself sends none.
    EXPECT_EQ(Sent("GameStarted"), 2);
    // The fade stays until the new stage is in, then goes.
    ASSERT_TRUE(StepUntil([] { return !ZDCore::UI::PopUpFullScreenFade::IsAnyFadeRunning(); }));
    // A single event after two presses of the button shows that the second one queued no further
    // restart.
    EXPECT_EQ(Sent("RestartedGame"), 1);
    EXPECT_EQ(ZDCore::UI::PopUpBase::NumPopupsActive(), 0) << "the fade closed itself";
}

TEST_F(GameFlowTest, TheGameOverButtonPlaysTheSameStageAgainWithoutAReload) {
    ColdStart();
    // The handle is taken before the game over. Comparing it at the end tells the same loaded
    // scene from a fresh load under the same name.
    eng::Scene stage = eng::SceneManager::GetSceneByName("Town1");
    GameManager::Instance()->GameOver();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameOverScreen"});
    // GameOver is not among the events recorded in order, so its send count is checked instead.
    EXPECT_EQ(Sent("GameOver"), 1);
    PressButton(Top());  // "TRY AGAIN"
    EXPECT_EQ(Stack(), std::vector<std::string>{"StartScreen"});
    // After a game over the start screen moves on by itself, with no press of Play, unlike the
    // wait between towns.
    engine.Step(5);
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"});
    EXPECT_EQ(Sent("GameStarted"), 2);
    // Trying again does not go through the restart that announces RestartedGame, which fits with
    // the stage staying loaded.
    EXPECT_EQ(Sent("RestartedGame"), 0);
    EXPECT_EQ(eng::SceneManager::GetSceneByName("Town1"), stage) << "the same loaded stage";
}

TEST_F(GameFlowTest, TheShopOpensOnTheScreenInPlayAndClosesWithItsButton) {
    ColdStart();
    GameManager::Instance()->StageComplete();
    // Calling Restart directly leaves out the button and its fade, so the menu is ready after one
    // frame.
    GameManager::Instance()->Restart();
    engine.Step();
    PressButtonNamed(Top(), "PlayButton");
    engine.Step(2);  // the new game screen has had its first frame
    auto* game = dynamic_cast<GameScreen*>(Top());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->ShopOpen()) << "hidden at first";
    // Clears the events of the restart, so that closing the shop must be the only one recorded.
    order.clear();
    GameplayEvents::SendShopOpenedEvent();
    EXPECT_TRUE(game->ShopOpen());
    // Count is the number of handlers attached. If the first town's game screen were still
    // subscribed, it would add its own three and give 6.
    EXPECT_EQ(GameplayEvents::ShopOpenedEvent.Count(), 3u)
        << "only the live game screen listens (its shop, its shopkeeper's greeting and its progress strip)";
    game->m_closeShopButton->Press();
    EXPECT_FALSE(game->ShopOpen());
    EXPECT_EQ(order, std::vector<std::string>{"ShopClosed"});

    // A game screen replaced in this frame still exists until its end, and ignores the event.
    GameManager::Instance()->GameOver();
    // Sent without a step after GameOver, while the replaced screen is off the stack but not yet
    // destroyed. Its handlers must not open the shop.
    GameplayEvents::SendShopOpenedEvent();
    // The raw pointer may be read here only because the frame has not ended; after the next Step
    // it would dangle.
    EXPECT_FALSE(game->ShopOpen());
    engine.Step();
    // The end of the frame destroys the old game screen, and its three handlers go with it.
    EXPECT_EQ(GameplayEvents::ShopOpenedEvent.Count(), 0u);
}

TEST_F(GameFlowTest, TheScreenStackPushesBehindReplacesLevelsAndPops) {
    ColdStart();
    ScreenManager* screens = ScreenManager::Instance();
    Screen* game = Top();
    // Pushing behind changes only the drawing order: the new screen still becomes the top of the
    // stack, as the next check shows.
    Screen* behind = GameScreenManager::PushScreen(ID::LEVEL_SELECT, /*pushBehind*/ true);
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"GameScreen", "LevelSelectScreen"}));
    EXPECT_LT(behind->GetTransform()->SiblingIndex(), game->GetTransform()->SiblingIndex()) << "drawn behind";
    EXPECT_FALSE(game->GetGameObject()->ActiveSelf()) << "the previous top is hidden in the same swap";
    EXPECT_TRUE(behind->GetGameObject()->ActiveSelf());

    EXPECT_EQ(GameScreenManager::PushScreen(ID::NONE), nullptr);
    EXPECT_EQ(screens->PushScreen("Prefabs/Screens/NoSuchScreen"), nullptr)
        << "a missing template stops the change";
    // Neither failed push changed the stack, so it still holds the game screen and the level
    // select.
    EXPECT_EQ(screens->GetScreenStackCount(), 2);

    // The stack is now game, level select, game over. Replacing at level 1 drops both screens from
    // index 1 upwards and puts one in their place, which leaves two.
    screens->PushScreen(GameScreenManager::GetScreenDir(ID::GAME_OVER));
    // Held as a Ref because it reads as empty once the screen is destroyed; a raw pointer could
    // not be tested after that.
    eng::Ref<Screen> over =
        screens->ReplaceScreenAtStackLevel(GameScreenManager::GetScreenDir(ID::STAGE_COMPLETE), 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"GameScreen", "StageCompleteScreen"}));
    // PopScreen returns the screen that is now on top, not the one removed. That is why popping
    // the last one gives null.
    EXPECT_EQ(screens->PopScreen(), game);
    EXPECT_TRUE(game->GetGameObject()->ActiveSelf()) << "popping shows the screen below again";
    EXPECT_EQ(screens->PopScreen(), nullptr);
    EXPECT_EQ(screens->GetScreenStackCount(), 0);
    EXPECT_EQ(Top(), nullptr);
    // Lets the frame end, which is when popped screens are really destroyed.
    engine.Step();
    EXPECT_FALSE(over.Get()) << "popped screens are destroyed at the end of the frame";
    EXPECT_NE(screens->ReplaceAllScreens(GameScreenManager::GetScreenDir(ID::GAME_OVER)), nullptr)
        << "a replace on an empty stack just shows the new screen";
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameOverScreen"});
}

TEST_F(GameFlowTest, BackOnTheOnlyScreenGoesToPlayInsteadOfEmptyingTheStack) {
    ColdStart();
    // Replacing everything leaves the level select as the only screen, so going back has nothing
    // below to return to.
    Screen* select = ScreenManager::Instance()->ReplaceAllScreens(GameScreenManager::GetScreenDir(ID::LEVEL_SELECT));
    ASSERT_NE(select, nullptr);
    select->OnBackPressed();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"});
    Top()->OnBackPressed();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"}) << "the game screen alone stays";
    GameScreenManager::PushScreen(ID::LEVEL_SELECT);
    // Clicking the black area acts as back does. With two screens on the stack it removes the
    // select screen and shows the game screen below.
    Top()->OnBlackClicked();
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"}) << "with a screen under it, back pops as before";
}

TEST_F(GameFlowTest, ATownCardOfTheLevelSelectStartsThatLevelFromItsFirstStage) {
    ColdStart();
    // Pushed over the running game, so starting a town from here must clear two screens, not one.
    Screen* select = GameScreenManager::PushScreen(ID::LEVEL_SELECT);
    ASSERT_NE(select, nullptr);
    std::vector<eng::Button*> buttons;
    select->GetGameObject()->GetComponentsInChildren<eng::Button>(buttons);
    eng::Button* town2 = nullptr;
    for (eng::Button* b : buttons)
        if (b->GetGameObject()->Name() == "Town2") town2 = b;
    ASSERT_NE(town2, nullptr) << "the card is a button";
    town2->Press();
    ASSERT_TRUE(StepUntil([] { return StageLoaded("Town2"); }));
    EXPECT_FALSE(StageLoaded("Town1"));
    // Choosing the card changes the saved progress as well as the loaded scene: level 1 from its
    // stage 0.
    EXPECT_EQ(Progress().GetCurrentLevel(), 1);
    EXPECT_EQ(Progress().GetCurrentStage(), 0);
    engine.Step(2);
    EXPECT_EQ(Stack(), std::vector<std::string>{"GameScreen"}) << "one screen: the select screen and the one under it went";
    // Jumping to a town runs as a restart, so the event is sent exactly once.
    EXPECT_EQ(Sent("RestartedGame"), 1);
}

TEST_F(GameFlowTest, ATownsLeftoverCashBecomesCoinsThatTheOfferDoubles) {
    ColdStart();
    auto* resources = ZDGameplay::ResourcesManager::Instance();
    auto* bank = ZDGameplay::SimpleBank::Instance();
    resources->Add(GameManager::PLAYER_CASH, 40);
    // Later checks are relative to this balance, so they hold whatever the bank starts with.
    const int64_t coinsBefore = bank->Money();
    std::vector<std::string> reported;
    // The handler keeps only offer events and holds references to locals of this test, so it must
    // not stay attached after they are gone.
    auto record = [&](const std::string& name, const std::string& params) {
        if (name == "in_game_rv_offered") reported.push_back(params);
    };
    ZDCore::Umbrella::Analytics()->EventSent += record;
    GameManager::Instance()->StageComplete();
    engine.Step();
    auto* screen = dynamic_cast<LevelCompleteScreen*>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(resources->GetResource(GameManager::PLAYER_CASH), 0) << "the next town starts with no cash";
    // StageComplete turns 40 cash into 40 coins. Taking the offer pays the same 40 again, which
    // makes the 80 checked below.
    EXPECT_EQ(bank->Money(), coinsBefore + 40) << "the leftover cash went to the bank";
    ASSERT_TRUE(screen->m_rewardOffer->ActiveSelf());
    EXPECT_EQ(screen->m_rewardText->GetText(), "DOUBLE COINS  +40");
    screen->m_rewardOffer->GetComponent<eng::Button>()->Press();
    EXPECT_EQ(bank->Money(), coinsBefore + 80) << "the video counts as watched at once";
    EXPECT_EQ(resources->GetResource(GameManager::PLAYER_CASH), 0) << "the offer pays coins, not cash";
    // A second press on the same offer must pay nothing, so the balance stays at 80 above the
    // start.
    screen->m_rewardOffer->GetComponent<eng::Button>()->Press();
    EXPECT_EQ(bank->Money(), coinsBefore + 80) << "once";
    EXPECT_TRUE(reported.empty()) << "reported when the offer goes";
    // Replacing the screen ends the offer, and only then is its one report sent.
    GameScreenManager::ReplaceScreen(ID::GAME_SCREEN);
    engine.Step();
    ZDCore::Umbrella::Analytics()->EventSent -= record;
    // One report covers both presses and carries the amount of 40 in its text.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("\"bool_0\":true"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find("double_coins_40"), std::string::npos) << reported[0];
}

// The counterpart of the offer test: no cash is added, so nothing is left to turn into coins or to
// double.
TEST_F(GameFlowTest, ALevelCompleteWithNoCashLeftOffersNothing) {
    ColdStart();
    GameManager::Instance()->StageComplete();
    engine.Step();
    auto* screen = dynamic_cast<LevelCompleteScreen*>(Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->OfferedCoins(), 0);
    EXPECT_FALSE(screen->m_rewardOffer->ActiveSelf());
}

}  // namespace

namespace {

// Saved progress the level list has no place for plays a town all the same, with a warning that
// says which: a level below 0 plays level 0, a stage past its level's list that level's first.
TEST_F(GameFlowTest, SavedProgressOutsideTheLevelListFallsBackToAPlayableTown) {
    // The saved pair comes first, then the pair that should be played and the scene it loads.
    struct Case {
        int level, stage;
        int playedLevel, playedStage;
        const char* town;
    };
    // Level -3 becomes level 0. Stage 5 of level 1 keeps its level and falls back to stage 0.
    // Stage -1 of level 0 also becomes stage 0.
    const Case cases[] = {{-3, 0, 0, 0, "Town1"}, {1, 5, 1, 0, "Town2"}, {0, -1, 0, 0, "Town1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.stage));
        // The overrides come before the scene load, which picks the town from the saved progress.
        Progress().OverrideLevel(c.level);
        Progress().OverrideStage(c.stage);
        // Made anew for each case, so the warning found and the error count belong to that case
        // alone.
        eng::LogCapture log;
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("MainScene"));
        ASSERT_TRUE(StepUntil([&] { return StageLoaded(c.town); }));
        EXPECT_TRUE(log.Contains("is not in the level list: playing level " + std::to_string(c.playedLevel)));
        EXPECT_EQ(log.Count(eng::LogType::Error), 0);
        // The fallback is written back to the progress, so later completions count from the level
        // really played.
        EXPECT_EQ(Progress().GetCurrentLevel(), c.playedLevel);
        EXPECT_EQ(Progress().GetCurrentStage(), c.playedStage);
        // The next case loads the main scene again and needs these managers fresh. The umbrella's
        // services stay installed, because the overrides go through them.
        GameManager::ResetForTests();
        ScreenManager::ResetForTests();
        LevelManager::ResetForTests();
        ZDGameplay::LevelOrderManager::ResetForTests();
        ZDGameplay::SceneHandler::ResetForTests();
    }
}

}  // namespace
