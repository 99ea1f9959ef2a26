/*
 * Starts the game from its boot scene, steps it until a scene whose name begins with "Town" is
 * loaded, and then checks that no debug component, menu or named debug object exists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/content/SceneManager.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/DebugBehaviour.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugTooling.h"
#include "harness/TestEngine.h"

namespace {

// The shipped start-up, from the boot scene into a town, builds none of the developer tooling.
TEST(DebugToolingAbsent, ANormalRunCreatesNoDebugObject) {
    eng::Log::SetEchoToStderr(false);
    zdtest::TestEngine e(0.02f);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
    auto start = std::chrono::steady_clock::now();
    bool town = false;
    // The limit is 40 seconds of real time, not a frame count, so a start-up that never reaches a
    // town ends the loop and fails below.
    while (!town && std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
        e.Step();
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i)
            town = town || eng::SceneManager::GetSceneAt(i).Name().rfind("Town", 0) == 0;
        if (!town) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Thirty frames of 0.02 s give 0.6 s in the town, so tooling created shortly after loading
    // would be caught too.
    e.Step(30);
    EXPECT_TRUE(town);
    EXPECT_EQ(ZDDebug::DebugBehaviour::Alive(), 0);
    EXPECT_FALSE(ZDDebug::DebugTooling::Installed());
    EXPECT_EQ(ZDDebug::DebugMenu::ZandroDebugMenu::Instance(), nullptr);
    EXPECT_EQ(ZDDebug::Console::ConsoleDebugPage::Instance(), nullptr);
    for (const char* name : {"DebugMenu", "FPSCanvas", "LogsCollector", "InGameTestRunner"})
        EXPECT_EQ(eng::GameObject::Find(name), nullptr) << name;
    eng::Log::SetEchoToStderr(true);
}

}  // namespace
