#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnFire(int v) { log->push_back(name + ":" + std::to_string(v)); }
};

TEST(Event, AddRemoveAndSendOrder) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> ev;
    ev += Bind(&a, &Listener::OnFire);
    ev += Bind(&b, &Listener::OnFire);
    ev += Bind(&a, &Listener::OnFire);  // twice runs twice
    ev.Send(1);
    ev -= Bind(&a, &Listener::OnFire);  // removes one occurrence
    ev -= Bind(&b, &Listener::OnFire);
    ev -= Bind(&b, &Listener::OnFire);  // absent: nothing
    ev.Send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1", "a:2"}));
}

TEST(Event, ChangesDuringASendTakeEffectFromTheNextSend) {
    std::vector<std::string> log;
    Event<> ev;
    Delegate<> late = [&] { log.push_back("late"); };
    Delegate<> self;
    self = [&] {
        log.push_back("self");
        ev -= self;   // unsubscribes itself during the send
        ev += late;   // added during a send: first called by the next send
    };
    ev += self;
    ev += [&] { log.push_back("other"); };
    ev.Send();
    ev.Send();
    EXPECT_EQ(log, (std::vector<std::string>{"self", "other", "other", "late"}));
}

// A handler removed by an earlier one during a send is not called by that send (it may be about to
// be freed), nor one whose event was cleared; copies of an event are unsubscribed on their own.
TEST(Event, HandlersRemovedDuringASendAreSkipped) {
    std::vector<std::string> log;
    Event<> ev;
    Delegate<> second = [&] { log.push_back("second"); };
    ev += [&] {
        log.push_back("first");
        ev -= second;
    };
    ev += second;
    ev += [&] { log.push_back("third"); };
    Event<> copy = ev;
    ev.Send();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    copy.Send();  // the copy still holds `second`
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

    log.clear();
    Event<> cleared;
    cleared += [&] {
        log.push_back("clears");
        cleared.Clear();
    };
    cleared += [&] { log.push_back("after"); };
    cleared.Send();
    EXPECT_EQ(log, (std::vector<std::string>{"clears"}));
}

struct Comp : Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
};

// A lambda bound to its owner (it captures `this`) is skipped once the owner is destroyed; it
// still compares equal only to its own copies.
TEST(Event, OwnerBoundCallablesStopWithTheirOwner) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* go = GameObject::Create("a");
    Comp* c = go->AddComponent<Comp>();
    int calls = 0;
    Event<int> ev;
    Delegate<int> bound = Bind<int>(c, [c, &calls](int n) {
        c->hits += n;
        ++calls;
    });
    ev += bound;
    ev += Bind<int>(c, [&calls](int) { ++calls; });
    ev.Send(2);
    EXPECT_EQ(c->hits, 2);
    EXPECT_EQ(calls, 2);
    ev -= bound;
    ev.Send(1);
    EXPECT_EQ(calls, 3);
    ev += bound;
    Object::Destroy(go);
    e.Step();
    ev.Send(5);  // would write into freed memory if it were called
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(bound.IsAlive());
}

TEST(Event, DelegatesOfDestroyedObjectsAreSkipped) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* go = GameObject::Create("a");
    Comp* c = go->AddComponent<Comp>();
    Event<> ev;
    ev += Bind(c, &Comp::Hit);
    ev.Send();
    EXPECT_EQ(c->hits, 1);
    Object::Destroy(go);
    e.Step();
    ev.Send();  // would touch freed memory if it were called
    EXPECT_EQ(ev.Count(), 1u);
}

void FreeHandler(int& n) { ++n; }

TEST(Event, FreeFunctionsCompareEqual) {
    Event<int&> ev;
    ev += FreeHandler;
    ev += FreeHandler;
    ev -= FreeHandler;
    int n = 0;
    ev.Send(n);
    EXPECT_EQ(n, 1);
}

}  // namespace
