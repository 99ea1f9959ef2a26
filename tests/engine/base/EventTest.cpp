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

struct Comp : Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
};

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
