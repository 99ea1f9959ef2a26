#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>

#include "engine/content/SceneManager.h"
#include "game/core/Bootstrap.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "harness/TestEngine.h"

namespace {

int CountLines(const std::string& path, const std::string& fragment) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(fragment) != std::string::npos;
    return n;
}

class BootTest : public ::testing::Test {
protected:
    void SetUp() override { dir = zdtest::MakeTempDir("zdboot"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // One run of the game from the Boot scene: returns the frame at which the main scene was active.
    // The main scene's file is read in the background: frames go on until it is in (or a generous
    // wall-clock bound passes), then a few more.
    int Run(int framesAfter) {
        zdtest::TestEngine e(0.02f, true, dir);
        EXPECT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
        int activatedAt = -1;
        auto start = std::chrono::steady_clock::now();
        for (int i = 1; activatedAt < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20); ++i) {
            e.Step();
            if (eng::SceneManager::GetSceneByName("MainScene").IsValid()) activatedAt = i;
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        e.Step(framesAfter);
        bootCount = ZDCore::Umbrella::Core()->BootCount();
        return activatedAt;
    }
    std::string dir;
    int bootCount = 0;
};

TEST_F(BootTest, FirstBootSendsPlayerCreatedOnceAndBootsAreCounted) {
    int first = Run(30);
    EXPECT_GT(first, 1) << "settings arrive on a later frame than the request";
    EXPECT_EQ(bootCount, 1);
    Run(30);
    EXPECT_EQ(bootCount, 2);
    EXPECT_EQ(CountLines(dir + "/analytics.jsonl", "\"player_created\""), 1);
}

// A first boot killed the moment "player_created" is written (before anything else runs): the
// next boot still knows the player, and announces no second one.
TEST_F(BootTest, AFirstBootKilledAfterAnnouncingThePlayerAnnouncesItOnce) {
    const pid_t pid = fork();
    if (pid == 0) {
        zdtest::TestEngine e(0.02f, true, dir);
        if (!eng::SceneManager::LoadSceneNow("Boot")) _exit(3);
        ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
        if (!analytics) _exit(4);
        analytics->EventSent += eng::Delegate<const std::string&, const std::string&>(
            [](const std::string& name, const std::string&) {
                if (name == "player_created") _exit(9);  // no save, no quit: a kill
            });
        e.Step(50);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the first boot did not announce the player";
    Run(30);
    EXPECT_EQ(bootCount, 2);
    EXPECT_EQ(CountLines(dir + "/analytics.jsonl", "\"player_created\""), 1);
}

struct SecondBoot : eng::Behaviour {};

TEST_F(BootTest, ASecondBootComponentRemovesItsObjectAndSetsUpNothing) {
    zdtest::TestEngine e(0.02f, true, dir);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Boot"));
    ZDCore::Bootstrap* first = ZDCore::Bootstrap::Instance();
    ASSERT_NE(first, nullptr);
    ZDCore::CoreService* core = ZDCore::Umbrella::Core();
    eng::GameObject* again = eng::GameObject::Create("Boot again");
    eng::Ref<eng::GameObject> ref(again);
    again->AddComponent<ZDCore::Bootstrap>();
    e.Step();
    EXPECT_FALSE(ref) << "its object is gone";
    EXPECT_EQ(ZDCore::Bootstrap::Instance(), first);
    EXPECT_EQ(ZDCore::Umbrella::Core(), core) << "the services were not made again";
}

}  // namespace

namespace {

TEST_F(BootTest, SettingsArrivingAfterTheSplashStartTheLoadThenAndActivateAtPointNine) {
    zdtest::TestEngine e(0.02f, true, dir);
    // A boot without a splash panel: its splash counts as ended on its first frame, and the
    // splash-completed event goes out then, once for the whole boot.
    int completed = 0;
    eng::Event<>::Handler onCompleted = [&completed] { ++completed; };
    ZDCore::Bootstrap::SplashCompleted += onCompleted;
    eng::GameObject* go = eng::GameObject::Create("Boot");
    auto* boot = go->AddComponent<ZDCore::Bootstrap>();
    e.Step();  // first frame: the splash has ended, the settings request is out
    EXPECT_TRUE(boot->SplashFinished());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ZDCore::Umbrella::GameSettings()->HaveArrived());
    EXPECT_FALSE(boot->MainSceneRequested()) << "no load before the settings";
    e.Step();  // the settings arrive: the load starts at that moment
    EXPECT_TRUE(ZDCore::Umbrella::GameSettings()->HaveArrived());
    EXPECT_TRUE(boot->MainSceneRequested());
    auto start = std::chrono::steady_clock::now();
    while (!boot->MainSceneActivated() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) e.Step();
    EXPECT_TRUE(boot->MainSceneActivated());
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("MainScene").IsValid());
    EXPECT_EQ(completed, 1) << "not sent again at the activation";
    ZDCore::Bootstrap::SplashCompleted -= onCompleted;
}

}  // namespace
