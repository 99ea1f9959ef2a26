/*
 * Runs the in-game test runner against small probe tests. Registered swaps the static registry's
 * contents for the probes, a ZDUnitTestNodeManager then sorts them by mode and group, and a Host
 * behaviour runs the edit-mode task. The probes leave their trace in g_order and g_waiting, which
 * the tests compare with the manager's results. Registered must come before the manager, whose
 * groups are built from what is registered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/object/GameObject.h"
#include "game/debug/UnitTestRunner.h"
#include "harness/TestEngine.h"

namespace {

using namespace ZDCore::UnitTest;

std::vector<std::string> g_order;
// Points at a callback this file does not own; it is null until Waits has run.
ZDUnitTestCallback* g_waiting = nullptr;

// Each recorded name is the group followed by the priority, so "A-1" is group A at priority -1.
// Play and Throws record nothing.
struct Probe {
    static void Late(ZDUnitTestCallback& cb) { g_order.push_back("A5"), ZD_TEST_SUCCESS(cb); }
    static void Early(ZDUnitTestCallback& cb) { g_order.push_back("A-1"), ZD_TEST_SUCCESS(cb); }
    static void Fails(ZDUnitTestCallback& cb) { g_order.push_back("B0"), ZD_TEST_FAILED(cb); }
    // Returns without reporting a result, which keeps the run waiting until the test completes the
    // callback through g_waiting.
    static void Waits(ZDUnitTestCallback& cb) { g_order.push_back("C0"), g_waiting = &cb; }
    static void Throws(ZDUnitTestCallback&) { throw std::runtime_error("boom"); }
    static void Play(ZDUnitTestCallback& cb) { ZD_TEST_SUCCESS(cb); }
};

// Registers a set of tests for one test's length (the game's own checks are set aside meanwhile).
struct Registered {
    explicit Registered(std::vector<std::tuple<TestMethod, UnitTestType, std::string, std::string, int>> tests) {
        for (auto& e : ZDUnitTestRegistry::Entries()) (void)e;
        // The entries have to be copied before the loop below empties the registry, as the
        // destructor restores them from this copy.
        saved = ZDUnitTestRegistry::Entries();
        // Tries each id from 1 to 9999 whether or not it is in use, so Unregister has to accept
        // unknown ids.
        for (int id = 1; id < 10000; ++id) ZDUnitTestRegistry::Unregister(id);
        for (auto& [fn, type, group, name, priority] : tests)
            ids.push_back(ZDUnitTestRegistry::Register("Probe", name, fn, {ZDUnitTestAttribute(type, group, name, priority)}));
        g_order.clear();
        g_waiting = nullptr;
    }
    // Removes the probes before the saved entries return. Those are registered anew and the ids
    // they get are not kept, so an id noted before this object existed may no longer match.
    ~Registered() {
        for (int id : ids) ZDUnitTestRegistry::Unregister(id);
        for (auto& e : saved) ZDUnitTestRegistry::Register(e.className, e.methodName, e.method, e.attributes);
    }
    std::vector<int> ids;
    std::vector<ZDUnitTestRegistry::Entry> saved;
};

// Adds nothing to Behaviour; it is there because StartTask needs a component to run the task on.
struct Host : eng::Behaviour {};

TEST(InGameTestRunner, GroupsRunInOrderByPriorityAndMultiFrameTestsAreAwaited) {
    zdtest::TestEngine e;
    // Listed out of order on purpose: the run must sort groups by name and, within A, put priority
    // -1 before 5. B's failure must not keep C from starting.
    Registered r({{&Probe::Waits, UnitTestType::EDIT_MODE, "C", "waits", 0},
                  {&Probe::Late, UnitTestType::EDIT_MODE, "A", "late", 5},
                  {&Probe::Fails, UnitTestType::EDIT_MODE, "B", "fails", 0},
                  {&Probe::Early, UnitTestType::EDIT_MODE, "A", "early", -1},
                  {&Probe::Play, UnitTestType::PLAY_MODE, "P", "play", 0}});
    ZDUnitTestNodeManager manager;
    ASSERT_TRUE(manager.NodeInfoGroupEDIT().has_value());
    ASSERT_TRUE(manager.NodeInfoGroupPLAY().has_value());
    auto* host = eng::GameObject::Create("Host")->AddComponent<Host>();
    host->StartTask(manager.RunAllMethodsEdit());
    // A, B and C's start all in the first frame: tests that report at once are followed at once.
    EXPECT_EQ(g_order, (std::vector<std::string>{"A-1", "A5", "B0", "C0"}));
    // The run stays on C during these frames, since its callback has not been completed.
    e.Step(3);
    ASSERT_NE(g_waiting, nullptr);
    const std::string path = manager.SaveToJson(manager.NodeInfoGroupEDIT(), "Edit");
    ZD_TEST_SUCCESS(*g_waiting);
    // The result was reported from outside the task, so the run gets a frame to pick it up before
    // the final save.
    e.Step();
    const std::string done = manager.SaveToJson(manager.NodeInfoGroupEDIT(), "Edit");
    EXPECT_EQ(done, ZDUnitTestNodeManager::ResultsFilePath("Edit"));
    EXPECT_NE(done.find("ZDTools/tmp/ZandroUnitTestResults_Edit.json"), std::string::npos);
    std::ifstream in(done);
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, so field order, indentation and the missing comma after the last
    // entry all count. The play-mode probe must not appear in the edit results.
    EXPECT_EQ(text.str(),
              "{\n    \"UnitTestInfo\": [\n"
              "        {\n            \"GroupName\": \"A\",\n            \"TestName\": \"early\",\n"
              "            \"Priority\": -1,\n            \"Result\": true\n        },\n"
              "        {\n            \"GroupName\": \"A\",\n            \"TestName\": \"late\",\n"
              "            \"Priority\": 5,\n            \"Result\": true\n        },\n"
              "        {\n            \"GroupName\": \"B\",\n            \"TestName\": \"fails\",\n"
              "            \"Priority\": 0,\n            \"Result\": false\n        },\n"
              "        {\n            \"GroupName\": \"C\",\n            \"TestName\": \"waits\",\n"
              "            \"Priority\": 0,\n            \"Result\": true\n        }\n    ]\n}\n");
}

TEST(InGameTestRunner, OnlyPlayModeTestsMeanNoEditRunAndNoFile) {
    zdtest::TestEngine e;
    Registered r({{&Probe::Play, UnitTestType::PLAY_MODE, "P", "play", 0}});
    ZDUnitTestNodeManager manager;
    EXPECT_FALSE(manager.NodeInfoGroupEDIT().has_value());
    auto* host = eng::GameObject::Create("Host")->AddComponent<Host>();
    // Starting the run without any edit-mode group has to be harmless.
    host->StartTask(manager.RunAllMethodsEdit());
    e.Step();
    // An earlier test may have left this file behind, which would make the check for its absence
    // fail.
    std::remove(ZDUnitTestNodeManager::ResultsFilePath("Edit").c_str());
    EXPECT_EQ(manager.SaveToJson(manager.NodeInfoGroupEDIT(), "Edit"), "");
    EXPECT_FALSE(std::ifstream(ZDUnitTestNodeManager::ResultsFilePath("Edit")).good());
}

TEST(InGameTestRunner, ATestThatThrowsEndsTheRunAsAFailure) {
    zdtest::TestEngine e;
    eng::Log::SetEchoToStderr(false);
    // A runs before B, so the exception comes while B is still waiting its turn. Fails would
    // record "B0", and an empty g_order therefore proves that B never started.
    Registered r({{&Probe::Throws, UnitTestType::EDIT_MODE, "A", "throws", 0},
                  {&Probe::Fails, UnitTestType::EDIT_MODE, "B", "never", 0}});
    ZDUnitTestNodeManager manager;
    auto* host = eng::GameObject::Create("Host")->AddComponent<Host>();
    host->StartTask(manager.RunAllMethodsEdit());
    e.Step();
    EXPECT_NE(manager.RunError().find("boom"), std::string::npos);
    EXPECT_TRUE(g_order.empty()) << "the run ended";
    const auto& a = manager.NodeInfoGroupEDIT()->at("A").front();
    // The throwing test counts as finished with a false result, although it never reported one
    // itself.
    EXPECT_TRUE(a->OnFinishedCallback());
    EXPECT_FALSE(a->OutputCallback());
    eng::Log::SetEchoToStderr(true);
}

TEST(InGameTestRunner, TheGameShipsItsOnDeviceChecks) {
    std::vector<std::string> names;
    // Reads the game's own registrations, which Registered puts back after each test that uses it.
    // front() requires every entry to have at least one attribute.
    for (const auto& entry : ZDUnitTestRegistry::Entries()) names.push_back(entry.attributes.front().GroupName());
    for (const char* group : {"SaveData", "Audio", "Graphics", "Levels", "Debug"})
        EXPECT_NE(std::find(names.begin(), names.end(), group), names.end()) << group;
}

}  // namespace
