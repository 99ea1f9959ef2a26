// Contacts and triggers as game code meets them: objects copied from templates, loaded with scenes,
// behaviours switched on later; stays and impulses; fast bodies; re-parenting; the newer queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentTestTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Logs the collisions and triggers its object meets, as content can build it.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> log;
    int stays = 0;
    Vector3 enterImpulse;
    void OnCollisionEnter(const Collision& c) override {
        if (c.gameObject->Name() == "Ground") enterImpulse = c.impulse;
        log.push_back("enter:" + c.gameObject->Name());
    }
    void OnTriggerEnter(Collider* c) override { log.push_back("tenter:" + c->GetGameObject()->Name()); }
    bool Saw(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

struct StayLog : Behaviour {
    int collisionStays = 0, triggerStays = 0;
    void OnCollisionStay(const Collision&) override { ++collisionStays; }
    void OnTriggerStay(Collider*) override { ++triggerStays; }
};

// Only an Update: it must not make its object report contacts.
struct Spinner : Behaviour {
    void Update() override {}
};

}  // namespace

ZD_REGISTER_TYPE(ContactLog);

namespace {

// A ball above a trigger zone above the ground: falling, it passes the zone and lands.
const char* BALL = R"({"objects": [
  {"id": 1, "name": "Ball", "transform": {"m_localPosition": [0, 3, 0]},
   "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"m_radius": 0.5}},
                  {"type": "ContactLog"}]}
]})";

class PhysicsContacts : public ::testing::Test {
protected:
    zdtest::ContentFolder folder;
    zdtest::TestEngine engine{0.02f};

    void SetUp() override {
        PhysicsLayers::ResetToDefaults();
        Physics::SetGravity({0, -9.81f, 0});
    }
    void TearDown() override { SetUp(); }

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return go;
    }
    void GroundAndZone() {
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        Box("Zone", {0, 1.5f, 0}, {4, 0.5f, 4}, true);
    }
};

TEST_F(PhysicsContacts, TemplateCopiesAndSceneObjectsReceiveCollisionsAndTriggers) {
    folder.Write("Prefabs/Ball.json", BALL);
    std::string beside = BALL;
    beside.replace(beside.find("[0, 3, 0]"), 9, "[1.5, 3, 0]");
    folder.Write("Scenes/Drop.json", beside);
    GroundAndZone();
    GameObject* copy = Instantiate(Resources::Load<GameObject>("Prefabs/Ball"));
    ASSERT_NE(copy, nullptr);
    SceneManager::LoadScene("Drop", LoadSceneMode::Additive);
    engine.Step();  // the scene's objects are built at the end of the frame
    std::vector<ContactLog*> logs;
    GameObject::FindObjectsOfType(logs);
    ASSERT_EQ(logs.size(), 2u);
    engine.StepSeconds(1.5f);
    for (ContactLog* log : logs) {
        EXPECT_TRUE(log->Saw("tenter:Zone")) << log->GetGameObject()->Name();
        EXPECT_TRUE(log->Saw("enter:Ground")) << log->GetGameObject()->Name();
    }
}

TEST_F(PhysicsContacts, ABehaviourEnabledLaterReceivesContactsAndADisabledOneNone) {
    GroundAndZone();
    GameObject* later = GameObject::Create("Later");
    later->GetTransform()->SetPosition({-1, 3, 0});
    later->AddComponent<Rigidbody>();
    later->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* laterLog = later->AddComponent<ContactLog>();
    laterLog->SetEnabled(false);
    GameObject* off = GameObject::Create("Off");
    off->GetTransform()->SetPosition({1, 3, 0});
    off->AddComponent<Rigidbody>();
    off->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* offLog = off->AddComponent<ContactLog>();
    engine.Step(2);
    laterLog->SetEnabled(true);
    offLog->SetEnabled(false);
    engine.StepSeconds(1.5f);
    EXPECT_TRUE(laterLog->Saw("tenter:Zone"));
    EXPECT_TRUE(laterLog->Saw("enter:Ground"));
    EXPECT_TRUE(offLog->log.empty());
}

TEST_F(PhysicsContacts, OnlyBehavioursThatWantContactsMakeABodyReportThem) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({0, 1, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    ball->AddComponent<Spinner>();
    PhysicsWorld& world = PhysicsSystem::Get()->World();
    size_t events = 0;
    for (int i = 0; i < 50; ++i) {
        engine.Step();
        events += world.ContactEvents().size();
    }
    EXPECT_EQ(events, 0u);
    // A log added while the ball rests hears the contact that goes on: an enter, then stays.
    auto* stays = ball->AddComponent<StayLog>();
    engine.Step(5);
    EXPECT_EQ(stays->collisionStays, 4);
}

TEST_F(PhysicsContacts, StaysRepeatEveryStepAndTheEnterCarriesTheImpulseOfTheLanding) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Zone", {0, 0.5f, 0}, {4, 1, 4}, true);
    GameObject* box = Box("Crate", {0, 2, 0}, {1, 1, 1});
    box->AddComponent<Rigidbody>()->SetMass(2);
    auto* log = box->AddComponent<ContactLog>();
    auto* stays = box->AddComponent<StayLog>();
    engine.StepSeconds(2);
    ASSERT_TRUE(log->Saw("enter:Ground"));
    // Landing at about 4.4 m/s: an upward impulse of the order of mass times speed.
    EXPECT_GT(log->enterImpulse.y, 2.0f);
    EXPECT_NEAR(log->enterImpulse.x, 0.0f, 0.5f);
    EXPECT_GT(stays->collisionStays, 50);
    EXPECT_GT(stays->triggerStays, 50);
}

TEST_F(PhysicsContacts, AContinuousBodyStopsAtAThinWallThatADiscreteOnePassesThrough) {
    Physics::SetGravity({0, 0, 0});
    Box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    auto shoot = [&](CollisionDetectionMode mode, float x) {
        GameObject* go = GameObject::Create("Bullet");
        go->GetTransform()->SetPosition({x, 0, 0.5f});
        auto* rb = go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        rb->SetCollisionDetectionMode(mode);
        rb->SetVelocity({0, 0, 90});  // 1.8 m a step: from 4.1 straight to 5.9
        return go;
    };
    GameObject* continuous = shoot(CollisionDetectionMode::Continuous, -1);
    GameObject* discrete = shoot(CollisionDetectionMode::Discrete, 1);
    engine.Step(20);
    EXPECT_LT(continuous->GetTransform()->Position().z, 5.0f);
    EXPECT_GT(discrete->GetTransform()->Position().z, 5.0f);  // the case the sweep is there for
}

TEST_F(PhysicsContacts, ReparentingUnderTheSameBodyKeepsItsCollidersInTheWorld) {
    GameObject* town = GameObject::Create("Town");
    GameObject* street = GameObject::Create("Street");
    GameObject* block = Box("Block", {2, 0.5f, 0}, {1, 1, 1});
    block->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* glued = Box("Glued", {2, 1.5f, 0}, {1, 1, 1});
    glued->GetTransform()->SetParent(block->GetTransform());
    block->GetTransform()->SetParent(town->GetTransform());
    engine.Step();
    PhysicsSystem* s = PhysicsSystem::Get();
    PhysicsColliderId blockId = s->IdOf(block->GetComponent<BoxCollider>());
    PhysicsColliderId gluedId = s->IdOf(glued->GetComponent<BoxCollider>());
    block->GetTransform()->SetParent(street->GetTransform());
    street->GetTransform()->SetPosition({0, 0, 3});  // and everything moves with the street
    engine.Step();
    EXPECT_EQ(s->IdOf(block->GetComponent<BoxCollider>()), blockId);
    EXPECT_EQ(s->IdOf(glued->GetComponent<BoxCollider>()), gluedId);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 1.5f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), glued);
    EXPECT_NEAR(hit.point.z, 2.5f, 0.05f);
    // Under another body it joins that body.
    GameObject* cart = GameObject::Create("Cart");
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    glued->GetTransform()->SetParent(cart->GetTransform());
    EXPECT_EQ(s->AttachedRigidbody(glued->GetComponent<BoxCollider>()), cart->GetComponent<Rigidbody>());
}

TEST_F(PhysicsContacts, LayerChangesReachTheWorldAtOnceForBodiesAndStaticColliders) {
    const int ground = 8, dead = 9;  // this fixture's content folder names no layers
    PhysicsLayers::SetLayerCollision(dead, ground, false);
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->SetLayer(ground);
    // Both rest on the floor; then one is moved to a layer that does not meet it, and the floor
    // under the other to a layer that does not meet the box's.
    GameObject* a = Box("A", {-2, 0.5f, 0}, {1, 1, 1});
    a->AddComponent<Rigidbody>();
    GameObject* pad = Box("Pad", {3, 0.05f, 0}, {2, 0.1f, 2});
    GameObject* b = Box("B", {3, 0.6f, 0}, {1, 1, 1});
    b->AddComponent<Rigidbody>();
    b->SetLayer(dead);
    engine.StepSeconds(1);
    ASSERT_NEAR(a->GetTransform()->Position().y, 0.5f, 0.05f);
    ASSERT_NEAR(b->GetTransform()->Position().y, 0.6f, 0.05f);
    a->SetLayer(dead);
    a->GetComponent<Rigidbody>()->WakeUp();
    pad->SetLayer(ground);
    b->GetComponent<Rigidbody>()->WakeUp();
    engine.Step(10);
    EXPECT_LT(a->GetTransform()->Position().y, 0.3f);
    EXPECT_LT(b->GetTransform()->Position().y, 0.4f);
}

TEST_F(PhysicsContacts, MovedAndDestroyedInOneFrameOrMovedWhileDisabledLeavesNothingBehind) {
    GameObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    GameObject* gone = Box("Gone", {0, 0, 3}, {1, 1, 1});
    engine.Step();
    gone->GetTransform()->SetPosition({0, 0, 4});
    Object::Destroy(gone);
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    wall->GetTransform()->SetPosition({0, 5, 0});
    engine.Step();
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    engine.Step();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 20));
    ASSERT_TRUE(Physics::Raycast({0, 5, -5}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->GetGameObject(), wall);
}

TEST_F(PhysicsContacts, RaycastAllSphereCastAndOverlapBoxSeeTheRowOfBlocks) {
    // Four blocks along x at 0, 2, 4, 6, the third a trigger.
    for (int i = 0; i < 4; ++i) Box("B" + std::to_string(i), {2.0f * i, 0, 0}, {1, 1, 1}, i == 2);
    engine.Step();
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, hits), 4);
    ASSERT_EQ(hits.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[size_t(i)].collider->GetGameObject()->Name(), "B" + std::to_string(i));
        EXPECT_NEAR(hits[size_t(i)].distance, 2.5f + 2.0f * i, 0.01f);
    }
    EXPECT_EQ(Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, hits, 6.0f, Physics::ALL_LAYERS,
                                  QueryTriggerInteraction::Ignore),
              2);

    struct Cast {
        Vector3 origin;
        float radius;
        const char* hit;  // null: nothing
        float distance;
    };
    // A sphere of radius 0.4 from below the row (passes under it) and from the side; one starting
    // inside the first block passes it over.
    for (const Cast& c : {Cast{{-3, -1.0f, 0}, 0.4f, nullptr, 0}, Cast{{-3, 0.4f, 0}, 0.4f, "B0", 2.1f},
                          Cast{{0, 0, 0}, 0.4f, "B1", 1.1f}}) {
        RaycastHit hit;
        bool found = Physics::SphereCast(c.origin, c.radius, {1, 0, 0}, hit, 20.0f);
        ASSERT_EQ(found, c.hit != nullptr) << c.origin.y;
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f);
        EXPECT_NEAR(hit.point.x, c.origin.x + c.distance + c.radius, 0.05f);
    }

    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapBox({3, 0, 0}, {1.2f, 0.2f, 0.2f}, found), 2);  // B1 and the trigger B2
    // Turned by 90 degrees about y it is thin along x and reaches between the blocks.
    EXPECT_EQ(Physics::OverlapBox({3, 0, 0}, {1.2f, 0.2f, 0.2f}, found, Quaternion::Euler({0, 90, 0})), 0);
    EXPECT_EQ(Physics::OverlapBox({3, 0, 0}, {2.7f, 0.2f, 0.2f}, found, Quaternion::identity(),
                                  Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore),
              3);  // B0, B1 and B3
}

}  // namespace
