/*
 * Checks two relays by adding listeners that record what arrives: the trigger relay is driven by
 * moving balls through physics steps, the propagator by a direct call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/EventRelays.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

TEST(EventRelays, ATriggerRelayFiresOncePerEnteringColliderEvenForAFastPassThrough) {
    zdtest::TestEngine e(0.02f);
    GameObject* zone = GameObject::Create("Skip");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* relay = zone->AddComponent<ZDGameplay::ExecuteOnTrigger>();
    std::vector<std::string> entered;
    relay->m_events.AddListener([&](Collider* c) { entered.push_back(c->GetGameObject()->Name()); });

    // A slow ball that stays, and a fast one that crosses the 1 m box in less than a step.
    auto ball = [](const char* name, Vector3 at, Vector3 velocity) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->SetRadius(0.1f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
    };
    ball("slow", {0, 0, -1.0f}, {0, 0, 2});
    // At 0.02 s a step this ball moves 150 * 0.02 = 3 m, three times the depth of the box.
    ball("fast", {0, 0.2f, -3.0f}, {0, 0, 150});
    // 60 steps are 1.2 s. At its starting speed the slow ball moves 0.04 m a step and overlaps the
    // box for many steps, yet may add only one entry.
    e.Step(60);
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_NE(std::find(entered.begin(), entered.end(), "fast"), entered.end());
}

TEST(EventRelays, ThePropagatorPassesTheEventName) {
    zdtest::TestEngine e(0.02f, false);
    auto* p = GameObject::Create("p")->AddComponent<EventPropagator>();
    std::string got;
    p->m_event.AddListener([&](std::string name) { got = name; });
    // The listener runs inside this call, so the result is checked without a step.
    p->PropagateEvent("Footstep");
    EXPECT_EQ(got, "Footstep");
}

}  // namespace
