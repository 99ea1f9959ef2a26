#include <gtest/gtest.h>

#include <chrono>

#include "ContentTestTypes.h"
#include "engine/base/Log.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSources.h"
#include "engine/content/SceneSystem.h"
#include "harness/TestEngine.h"

using namespace eng;
using zdtest::Probe;

namespace {

// Makes "Made<N>" as a root with N children carrying a Probe, one child per unit of work, checking
// the clock as a real generator would; "Broken<N>" fails once made.
class CountingMaker : public SceneMaker {
public:
    CountingMaker(int count, bool broken) : m_count(count), m_broken(broken) {}
    bool Step(double budgetSeconds) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(budgetSeconds);
        ++steps;
        do {
            if (m_made == m_count) return true;
            content::Json o = {{"id", m_made}, {"name", "Part" + std::to_string(m_made)}, {"parent", "root"}};
            o["components"] = content::Json::array({{{"type", "Probe"}, {"fields", {{"m_count", m_made}}}}});
            m_objects.push_back(std::move(o));
            ++m_made;
        } while (budgetSeconds < 0.0 || std::chrono::steady_clock::now() < until);
        return m_made == m_count;
    }
    float Progress() const override { return m_count ? static_cast<float>(m_made) / m_count : 1.0f; }
    bool Take(content::Json& out, ContentReport& report) override {
        if (m_broken) {
            report.Add("broken", "", "the maker gave up");
            return false;
        }
        content::Json objects = content::Json::array({{{"id", "root"}, {"name", "MadeRoot"}}});
        for (auto& o : m_objects) objects.push_back(std::move(o));
        out = {{"objects", std::move(objects)}};
        return true;
    }
    static inline int steps = 0;

private:
    int m_count;
    bool m_broken;
    int m_made = 0;
    std::vector<content::Json> m_objects;
};

class SceneSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountingMaker::steps = 0;
        SceneSources::Register(
            "test",
            [](const std::string& n) { return n.rfind("Made", 0) == 0 || n.rfind("Broken", 0) == 0; },
            [](const std::string& n) {
                const bool broken = n.rfind("Broken", 0) == 0;
                return std::make_unique<CountingMaker>(std::stoi(n.substr(broken ? 6 : 4)), broken);
            });
    }
    void TearDown() override { SceneSources::Unregister("test"); }
    zdtest::ContentFolder folder;
    zdtest::TestEngine engine;
};

int Probes() {
    std::vector<Probe*> found;
    GameObject::FindObjectsOfType(found, true);
    return static_cast<int>(found.size());
}

}  // namespace

// A claimed name loads like a file: in the background it is made over frames, then built over
// frames, nothing of it visible until it wakes whole; a plain load and a load at once make it in one go.
TEST_F(SceneSourcesTest, AClaimedNameIsMadeOverFramesThenBuiltAndWakesWhole) {
    EXPECT_TRUE(SceneManager::CanLoad("Made10"));
    EXPECT_FALSE(SceneManager::CanLoad("Unclaimed"));
    SceneSystem::Current()->SetBuildBudget(1e-9);  // a unit or two of work per frame
    auto op = SceneManager::LoadSceneAsync("Made400", LoadSceneMode::Additive);
    float last = 0.0f;
    int frames = 0;
    bool sawMaking = false;
    for (; frames < 20000 && !op->IsDone(); ++frames) {
        engine.Step();
        if (op->IsDone()) break;
        EXPECT_GE(op->Progress(), last);
        EXPECT_LE(op->Progress(), 0.9f + 1e-6f);
        last = op->Progress();
        sawMaking = sawMaking || (op->Progress() > 0.0f && op->Progress() < 0.45f);
        ASSERT_EQ(GameObject::Find("MadeRoot"), nullptr) << "nothing of it is loaded until it wakes";
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_TRUE(sawMaking);
    EXPECT_GT(CountingMaker::steps, 50) << "made in slices";
    EXPECT_GT(frames, CountingMaker::steps) << "and built in slices after";
    ASSERT_NE(GameObject::Find("MadeRoot"), nullptr);
    EXPECT_TRUE(SceneManager::GetSceneByName("Made400").IsValid());
    EXPECT_EQ(Probes(), 400);

    SceneManager::LoadScene("Made5", LoadSceneMode::Additive);
    engine.Step();
    EXPECT_TRUE(SceneManager::GetSceneByName("Made5").IsValid());
    EXPECT_TRUE(SceneManager::LoadSceneNow("Made7", LoadSceneMode::Additive));
    EXPECT_EQ(Probes(), 412);
}

// A maker that gives up fails the load with its problem logged, and what is loaded stays.
TEST_F(SceneSourcesTest, AMakerThatFailsFailsTheLoadAndLeavesTheScenes) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Made3", LoadSceneMode::Single));
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Broken3", LoadSceneMode::Single);
    for (int i = 0; i < 20 && !op->IsDone(); ++i) engine.Step();
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
    EXPECT_TRUE(log.Contains("the maker gave up"));
    EXPECT_TRUE(log.Contains("'Broken3' could not be loaded"));
    EXPECT_TRUE(SceneManager::GetSceneByName("Made3").IsValid());
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken1", LoadSceneMode::Single));
    EXPECT_TRUE(SceneManager::GetSceneByName("Made3").IsValid());
}
