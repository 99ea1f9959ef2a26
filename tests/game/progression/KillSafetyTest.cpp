// A run killed with SIGKILL just after a milestone keeps it on the next start: a claimed skin, a
// wardrobe item bought with coins, and a completed town's score and experience. Each milestone runs
// in a child process (this test binary, told by its environment to run one case), which kills itself
// with SIGKILL the moment the milestone's call returns; the parent then starts on the same data
// folder and reads what was kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/SimpleBank.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/Experience.h"
#include "game/progression/ProgressRewards.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/TownRun.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"
#include "game/progression/popups/PopUpProgressReward.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "harness/GameServices.h"
#include "harness/TestEngine.h"

extern char** environ;

using namespace ZDGameplay;

namespace {

constexpr const char* CASE_ENV = "ZD_KILL_CASE";
constexpr const char* DIR_ENV = "ZD_KILL_DIR";

/// The game's services over the data folder the engine opened.
struct Services {
    explicit Services(const std::string& dir) : engine(0.02f, true, dir) {
        store.Initialise(&project);
        zdtest::InstallGameServices(store, dir);
        for (auto reset : {&ScoreManager::ResetForTests, &ExperienceManager::ResetForTests, &CosmeticManager::ResetForTests,
                           &ProgressRewardManager::ResetForTests, &ObjectCustomisationManager::ResetForTests,
                           &SimpleBank::ResetForTests, &TownRun::ResetForTests})
            reset();
        eng::GameObject* root = eng::GameObject::Create("Canvas");
        root->AddComponent<eng::RectTransform>();
        ZDCore::Umbrella::Core()->SetCanvas(root->AddComponent<eng::Canvas>());
    }
    ~Services() { ZDCore::Umbrella::Instance().Reset(); }
    zdtest::TestEngine engine;
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
};

// The child's side: one milestone, the end of its frame (where the game writes milestones), the
// write on the device (what the game reports saved), then SIGKILL.
void EndTheFrameAndDie() {
    ZDCore::Umbrella::Core()->Tick();
    eng::PreferenceStore::Flush();
    ::raise(SIGKILL);
    std::abort();
}

void RunMilestone(const std::string& which, const std::string& dir) {
    Services s(dir);
    CosmeticManager::Instance();
    ObjectCustomisationManager::Instance();
    if (which == "skin") {
        PopUpProgressReward::Install();
        ProgressRewardManager::Instance()->TryDoUnlockFlow(0, [](ProgressRewardManager::Result) {});
        s.engine.StepSeconds(2.0f);  // the bar fills
        eng::GameObject::FindObjectOfType<PopUpProgressReward>()->OnClaimPressed();
    } else if (which == "wardrobe") {
        SimpleBank::Instance()->AddMoney(40, "test");
        auto* button = eng::GameObject::Create("item")->AddComponent<ObjectCustomisationUIItem>();
        button->Config(ObjectCustomisationManager::Instance()->FindItem("cap"));
        button->OnButtonPressed();
    } else if (which == "xp") {
        TownRun::Instance();
        GameplayEvents::SendGameStartedEvent();  // the town is not loaded here: the clock stays at 0
        for (int i = 0; i < 30; ++i) GameplayEvents::SendBlockCollectedEvent();
        s.engine.Step(10);
        // The level's end as the flow runs it: the town's results, then the level's save.
        GameplayEvents::SendLevelEndingEvent();
        Zandro::SaveMilestone();
    }
    EndTheFrameAndDie();
}

/// In a child started with the case in its environment, the milestone runs before any test (and
/// the child never gets past it); in every other run this does nothing.
class MilestoneChild : public ::testing::Environment {
public:
    void SetUp() override {
        const char* which = std::getenv(CASE_ENV);
        const char* dir = std::getenv(DIR_ENV);
        if (which && dir) RunMilestone(which, dir);
    }
};
::testing::Environment* const s_child = ::testing::AddGlobalTestEnvironment(new MilestoneChild);

/// Runs this binary's child case `which` on `dir`; true when it died of SIGKILL.
bool KilledChild(const std::string& which, const std::string& dir) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=KillSafety.MilestonesSurviveASigkill";
    std::string caseVar = std::string(CASE_ENV) + "=" + which;
    std::string dirVar = std::string(DIR_ENV) + "=" + dir;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(caseVar.data());
    env.push_back(dirVar.data());
    env.push_back(nullptr);
    std::vector<char*> args = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), env.data()) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KillSafety, MilestonesSurviveASigkill) {
    struct Case {
        const char* which;
    };
    for (const Case c : {Case{"skin"}, Case{"wardrobe"}, Case{"xp"}}) {
        SCOPED_TRACE(c.which);
        const std::string dir = zdtest::MakeTempDir("zd-kill");
        ASSERT_TRUE(KilledChild(c.which, dir)) << "the child did not die of SIGKILL";
        {
            Services s(dir);
            CosmeticManager* cosmetics = CosmeticManager::Instance();
            ObjectCustomisationManager* wardrobe = ObjectCustomisationManager::Instance();
            const std::string which = c.which;
            if (which == "skin") {
                EXPECT_TRUE(cosmetics->HasUnlockedCosmetic("lime"));
                EXPECT_EQ(cosmetics->GetClientIDOfCurrentCosmetic(), "lime");
            } else if (which == "wardrobe") {
                EXPECT_TRUE(wardrobe->HasUnlocked(wardrobe->GetCategoryData("hats"), "cap"));
                EXPECT_EQ(wardrobe->GetEquippedItems(wardrobe->GetCategoryData("hats")), std::vector<std::string>{"cap"});
                EXPECT_EQ(SimpleBank::Instance()->Money(), 15) << "the coins went with the item, not without it";
            } else {
                const int expected = 30 * TownRun::XP_PER_PIECE + TownRun::XP_PER_TOWN;
                EXPECT_EQ(ExperienceManager::Instance()->CurrentXP(), expected);
                EXPECT_EQ(ScoreManager::Instance()->GetBestScore(TownRun::PlacementOf(0)),
                          30 * TownRun::SCORE_PER_PIECE + TownRun::TimeBonus(0.0));
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace
