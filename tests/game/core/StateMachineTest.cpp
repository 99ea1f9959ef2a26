/*
 * Pins down when a state machine switches states, how a scene singleton treats duplicates and
 * shutdown, and how gameplay events reach their listeners. The state tests share a fixture whose
 * callbacks append to one log, so the exact order of calls can be compared. A requested state
 * becomes current only in a later Update, so each test makes its request, calls Update and then
 * looks. The singleton and event tests work on static data that outlives a single test, and the
 * singleton ones therefore reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameplayEvents.h"
#include "game/core/SceneSingleton.h"
#include "game/core/StateMachine.h"
#include "harness/TestEngine.h"

using ZDGameplay::StateMachine;

namespace {

// The numbers matter: 0, 1 and 2 end up in the log strings and in the GetState checks. COUNT must
// stay last, since its value of 3 tells the machine how many states there are and it is never
// registered.
enum class States { IDLE, MOVEMENT, HITTING, COUNT };

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : engine(0.1f, false), sm(States::COUNT) {
        for (States s : {States::IDLE, States::MOVEMENT, States::HITTING}) {
            std::string n = std::to_string(static_cast<int>(s));
            // The callbacks are passed in the order enter, update, exit, fixed. Each copies n
            // because the loop's string is gone by the time they run.
            sm.RegisterState(
                s, [this, n] { log.push_back("enter" + n + "@" + std::to_string(sm.GetStateTime())); },
                [this, n] { log.push_back("update" + n); }, [this, n] { log.push_back("exit" + n); },
                [this, n] { log.push_back("fixed" + n); });
        }
    }
    zdtest::TestEngine engine;
    StateMachine sm;
    std::vector<std::string> log;
};

TEST_F(StateMachineTest, FirstTransitionEntersThenUpdatesInTheSameFrame) {
    engine.Step();
    sm.SetState(States::IDLE);
    sm.FixedStep();  // no current state yet: nothing
    sm.Update();
    // Enter still reads 0.1, yet the time is 0 once Update returns, so the timer is cleared after
    // the enter callback and not before it.
    EXPECT_EQ(log, (std::vector<std::string>{"enter0@0.100000", "update0"}));
    EXPECT_EQ(sm.GetState(), 0);
    // With no earlier state to report, the last state is -1, which cannot clash with a real state
    // number.
    EXPECT_EQ(sm.GetLastState(), -1);
    EXPECT_EQ(sm.GetStateTime(), 0.0f);
}

TEST_F(StateMachineTest, RequestsCoalesceAndTimersFollowTheRules) {
    engine.Step();
    sm.SetState(States::IDLE);
    sm.Update();
    log.clear();
    sm.SetState(States::MOVEMENT);
    sm.SetState(States::HITTING);
    sm.FixedStep();  // still the old state until Update switches
    sm.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed0", "exit0", "enter2@0.100000", "update2"}))
        << "MOVEMENT, requested in between, is never entered";
    EXPECT_EQ(sm.GetStateTimeFixed(), 0.0f);
    log.clear();
    sm.SetState(States::HITTING);  // the current state again: nothing
    sm.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"update2"}));
    // The switching Update left the time at 0 and this one added a single 0.1 frame. Asking for
    // the current state again must not restart the timer.
    EXPECT_NEAR(sm.GetStateTime(), 0.1f, 1e-6f);
    sm.SetState(States::IDLE);
    sm.SetState(States::HITTING);  // cancels the request
    log.clear();
    sm.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"update2"}));
    EXPECT_TRUE(sm.IsState(States::HITTING));
}

TEST_F(StateMachineTest, ARequestMadeInsideEnterWaitsForTheNextFrame) {
    // Registering IDLE again replaces the fixture's callbacks, and null is accepted for the ones
    // not needed. The request comes from inside Update itself, so it must not be swallowed or
    // acted on in the same call.
    sm.RegisterState(States::IDLE, [this] { sm.SetState(States::MOVEMENT); }, nullptr, nullptr, nullptr);
    sm.SetState(States::IDLE);
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::IDLE));
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::MOVEMENT));
    EXPECT_EQ(sm.GetLastState(), 0);
}

TEST_F(StateMachineTest, AHeldRequestIsEnteredWhateverOrdinaryRequestsFollowIt) {
    sm.SetState(States::IDLE);
    sm.Update();
    sm.SetStateHeld(States::HITTING);
    EXPECT_TRUE(sm.IsStateOrNext(States::HITTING));
    sm.SetState(States::IDLE);  // e.g. a lift in the same frame
    sm.SetState(States::MOVEMENT);
    // HITTING is 2: neither ordinary request displaced the held one, not even the request for the
    // current state, which would cancel an ordinary one.
    EXPECT_EQ(sm.GetNextState(), 2);
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::HITTING));
    sm.SetState(States::IDLE);  // once entered, ordinary requests count again
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::IDLE));
    sm.SetStateHeld(States::HITTING);
    sm.SetStateHeld(States::MOVEMENT);  // a later held request replaces a held one
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::MOVEMENT));
}

TEST_F(StateMachineTest, ARequestMadeInsideExitWaitsForTheNextFrame) {
    sm.RegisterState(States::IDLE, nullptr, nullptr, [this] { sm.SetState(States::HITTING); }, nullptr);
    sm.SetState(States::IDLE);
    sm.Update();
    sm.SetState(States::MOVEMENT);
    // IDLE's exit asks for HITTING while the switch to MOVEMENT is under way. The target has to be
    // settled before exit runs, and the new request kept for the following Update.
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::MOVEMENT)) << "the state asked for before the frame is entered";
    sm.Update();
    EXPECT_TRUE(sm.IsState(States::HITTING));
}

}  // namespace

namespace coretest {
// Lives in a named namespace because the expected object name, coretest.TestManager, includes it.
// The static counter carries over between tests, so each one sets it to 0.
struct TestManager : ZDCore::Utils::SceneSingleton<TestManager> {
    static inline int inits = 0;
    void Init() override { ++inits; }
};
}  // namespace coretest

namespace {
using coretest::TestManager;

TEST(SceneSingleton, DuplicatesRemoveThemselvesAndInitRunsOnce) {
    zdtest::TestEngine e(0.02f, false);
    TestManager::ResetForTests();
    TestManager::inits = 0;
    EXPECT_FALSE(TestManager::Exist());
    TestManager* first = eng::GameObject::Create("a")->AddComponent<TestManager>();
    eng::GameObject* second = eng::GameObject::Create("b");
    second->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), first);
    // Checked without stepping the engine, so the duplicate must be removed during AddComponent
    // itself.
    EXPECT_EQ(second->GetComponent<TestManager>(), nullptr) << "the duplicate component is gone";
    EXPECT_NE(eng::Ref<eng::GameObject>(second).Get(), nullptr) << "its object stays";
    EXPECT_EQ(TestManager::inits, 1);
    EXPECT_EQ(first->GetGameObject()->SceneId(), eng::GameObject::PERSISTENT_SCENE);
    EXPECT_FALSE(TestManager::isTemporaryInstance);
}

TEST(SceneSingleton, InstanceCreatesANamedObjectAndNothingWhileQuitting) {
    zdtest::TestEngine e(0.02f, false);
    TestManager::ResetForTests();
    TestManager::inits = 0;
    TestManager* t = TestManager::Instance();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(TestManager::isTemporaryInstance);
    EXPECT_EQ(t->GetGameObject()->Name(), "coretest.TestManager") << "named after the full type name";
    EXPECT_EQ(TestManager::inits, 1);
    EXPECT_TRUE(TestManager::Exist());
    e.Get().Shutdown();  // quits: the instance is destroyed
    // Asking after shutdown must give null and not build a new instance; the unchanged init count
    // confirms that none was made.
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_EQ(TestManager::inits, 1);
}

// Listener that unsubscribes from within its own callback, so the event must cope with its list
// changing during a send. Removal works only if a second Bind of the same object and method equals
// the first.
struct Counter {
    int hits = 0;
    ShopUpgradeType last = ShopUpgradeType::SPEED;
    void OnUpgrade(ShopUpgradeType t) {
        ++hits;
        last = t;
        GameplayEvents::UpgradePurchasedEvent -= eng::Bind(this, &Counter::OnUpgrade);
    }
};

TEST(GameplayEvents, SendsReachSubscribersAndSelfRemovalHolds) {
    GameplayEvents::SendGameOverEvent();  // nobody listens: nothing happens
    Counter c;
    GameplayEvents::UpgradePurchasedEvent += eng::Bind(&c, &Counter::OnUpgrade);
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::MASS);
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPEED);
    // MASS arrives and removes the listener, so the SPEED send finds nobody: one hit, and last
    // stays MASS. The counter below records sends and not deliveries, hence 2.
    EXPECT_EQ(c.hits, 1);
    EXPECT_EQ(c.last, ShopUpgradeType::MASS);
    EXPECT_EQ(GameplayEvents::SendCounts().at("UpgradePurchasedEvent"), 2);
}

}  // namespace
