// The whole game from the Boot scene, driven like a player: a short script of taps on what the
// screen shows and the device's back key, then a second boot on the same data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Time.h"
#include "engine/content/SceneManager.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Umbrella.h"
#include "game/core/flow/GameManager.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"
#include "game/core/screens/Screen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/presentation/PopUpBase.h"
#include "game/presentation/PopUpSettings.h"
#include "game/progression/Progression.h"
#include "harness/TestEngine.h"

namespace {

using eng::GameObject;

/// One step of an input script: what to do once `ready` holds.
struct ScriptStep {
    // Completes the sentence "waiting to ..." in the failure message, so it reads as a verb
    // phrase.
    std::string what;
    // Polled between frames by StepUntil. If it already holds, the action runs without a frame
    // being stepped.
    std::function<bool()> ready;
    // May be empty, in which case Run only waits for the condition and moves on.
    std::function<void()> act;
};

class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zdtest::MakeTempDir("zdsettings");
        // Runs before the first engine is built, so values left by another test in this binary do
        // not reach the first boot.
        FreshProcess();
    }
    /// The managers' class-wide values as a new process has them (each boot here is a new run).
    static void FreshProcess() {
        GameManager::ResetForTests();
        ZDUserInterface::ScreenManager::ResetForTests();
        LevelManager::ResetForTests();
        ZDGameplay::LevelOrderManager::ResetForTests();
        ZDGameplay::SceneHandler::ResetForTests();
        ZDGameplay::ResourcesManager::ResetForTests();
        ZDGameplay::SimpleBank::ResetForTests();
        PlayerManager::ResetForTests();
        FrameTaskHelper::ResetForTests();
        Progression::ResetForTests();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(dir, ec);
    }

    /// Steps until `done` (scene files are read in the background, so this also waits on the clock).
    static bool StepUntil(zdtest::TestEngine& e, const std::function<bool()>& done) {
        // The limit is 20 seconds of real time, not game time: frames step by a fixed amount,
        // while the scene files take as long as the disk needs. The condition is tested before the
        // first step, so one that already holds costs no frame.
        auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
            e.Step();
            // Gives the background reading some processor time between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Null while no ScreenManager exists, as early in the boot. Exist() is asked first so that
    // polling does not call Instance() too soon.
    static ZDUserInterface::Screen* Top() {
        return ZDUserInterface::ScreenManager::Exist()
                   ? ZDUserInterface::ScreenManager::Instance()->GetCurrentScreen()
                   : nullptr;
    }
    // The game screen can be on top while the splash still covers it, and a tap then would be too
    // early, so both conditions are needed.
    static bool InPlay() {
        ZDUserInterface::Screen* top = Top();
        return top && top->TemplateName() == "GameScreen" && !FindActive("FakeSplashScreen");
    }
    /// The first active object of that name under `root` (or anywhere when root is null).
    static GameObject* FindActive(const std::string& name, GameObject* root = nullptr) {
        std::vector<eng::RectTransform*> rects;
        if (root) {
            root->GetComponentsInChildren<eng::RectTransform>(rects);
        } else {
            GameObject::FindObjectsOfType<eng::RectTransform>(rects);
        }
        // Several objects can share a name, and hidden ones are passed over, so the result is what
        // the player could see.
        for (auto* r : rects)
            if (r->GetGameObject()->Name() == name && r->GetGameObject()->ActiveInHierarchy())
                return r->GetGameObject();
        return nullptr;
    }
    /// A finger down and up on the middle of what `go` shows, as a player taps it.
    static void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        eng::Vector3 c[4];
        go->GetComponent<eng::RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 are diagonal, so their average is the centre: (100, 200) and (300, 260)
        // give (200, 230).
        const eng::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        eng::InputInjector::Press(0, at);
        // The release is queued for two frames later, so Tap returns with the finger still down.
        // The tap's effect shows only after more frames, which is why the next script step waits
        // for it in its `ready`.
        eng::InputInjector::ReleaseAt(eng::Time::FrameCount() + 2, 0, at);
    }
    static ZDCore::UI::PopUpSettings* Settings() {
        std::vector<ZDCore::UI::PopUpSettings*> found;
        GameObject::FindObjectsOfType<ZDCore::UI::PopUpSettings>(found);
        return found.empty() ? nullptr : found.front();
    }
    void Run(zdtest::TestEngine& e, const std::vector<ScriptStep>& script) {
        for (const auto& step : script) {
            // A timeout ends Run here, and the later steps are not played.
            ASSERT_TRUE(StepUntil(e, step.ready)) << "waiting to " << step.what;
            if (step.act) step.act();
        }
    }

    // Shared by both boots of the test; it is the only thing meant to carry over from one to the
    // other.
    std::string dir;
};

TEST_F(SettingsEndToEndTest, MusicSwitchedOffInTheSettingsStaysOffAfterARestart) {
    {
        zdtest::TestEngine e(1.0f / 60.0f, true, dir);
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
        GameObject* toggle = nullptr;
        Run(e, {
                   {"open the settings from the game screen", InPlay,
                    [] { Tap(FindActive("SettingsButton", Top()->GetGameObject())); }},
                   {"see the settings",
                    [] { return Settings() && Settings()->GetGameObject()->ActiveInHierarchy(); },
                    [&] {
                        // Music starts on in the new folder, so finding it off later is the work
                        // of the tap.
                        EXPECT_TRUE(ZDCore::Umbrella::Audio()->MusicEnabled());
                        GameObject* row = FindActive("MusicRow", Settings()->GetGameObject());
                        // The search starts from the music row because FindActive returns the
                        // first match by name, and "Toggle" alone does not say which setting it
                        // belongs to.
                        toggle = FindActive("Toggle", row);
                        Tap(toggle);
                    }},
                   {"switch the music off", [] { return !ZDCore::Umbrella::Audio()->MusicEnabled(); },
                    [] {
                        EXPECT_TRUE(ZDCore::Umbrella::Audio()->SFXEnabled())
                            << "the effects keep their own toggle";
                        // FindActive skips inactive objects, so finding "Off" means that it is the
                        // half being displayed.
                        GameObject* off = FindActive("Off", Settings()->GetGameObject());
                        EXPECT_NE(off, nullptr) << "the toggle shows off";
                        eng::Application::SendBackAction();  // the device's back button
                    }},
                   {"close it with the back action", [] { return Settings() == nullptr; },
                    [] {
                        EXPECT_EQ(ZDCore::UI::PopUpBase::NumPopupsActive(), 0);
                        EXPECT_EQ(Top()->TemplateName(), "GameScreen")
                            << "back closed the pop-up, not the screen";
                    }},
               });
        e.Step(5);
    }  // the engine quits: the settings are saved
    // Must come after the first engine is gone and before the second starts. Without it the
    // managers would keep the first run's values, and the check below could pass without the data
    // folder being read.
    FreshProcess();
    zdtest::TestEngine again(1.0f / 60.0f, true, dir);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
    const bool inPlay = StepUntil(again, InPlay);
    // The top screen, the splash and the main scene together tell how far the second boot got
    // before time ran out.
    ASSERT_TRUE(inPlay) << "top " << (Top() ? Top()->TemplateName() : "none") << " splash "
                        << (FindActive("FakeSplashScreen") != nullptr) << " main "
                        << eng::SceneManager::GetSceneByName("MainScene").IsValid();
    EXPECT_FALSE(ZDCore::Umbrella::Audio()->MusicEnabled()) << "still off after the restart";
    EXPECT_TRUE(ZDCore::Umbrella::Audio()->SFXEnabled());
}

}  // namespace
