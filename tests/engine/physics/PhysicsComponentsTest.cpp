/*
 * Runs the physics components in a real stepped world and checks where bodies end up and which
 * callbacks and query results come out. Most tests build boxes through the fixture, step at 0.02 s
 * and compare positions or the log that a Recorder keeps. Bodies, colliders, layers and triggers
 * are covered in 3D, with one test for the 2D triggers. Gravity and the layer matrix are global,
 * so the fixture resets them before and after every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/LayerTagTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Records every physics callback it gets as "kind:other object".
struct Recorder : Behaviour {
    std::vector<std::string> log;
    // Taken from the first collision only, and only if nothing was logged before it, so later
    // contacts cannot overwrite the values of the impact.
    Vector3 firstPoint, firstNormal, firstRelativeVelocity;
    void OnCollisionEnter(const Collision& c) override {
        if (log.empty() && !c.contacts.empty()) {
            firstPoint = c.contacts[0].point;
            firstNormal = c.contacts[0].normal;
            firstRelativeVelocity = c.relativeVelocity;
        }
        log.push_back("enter:" + c.gameObject->Name());
    }
    void OnCollisionExit(const Collision& c) override { log.push_back("exit:" + c.gameObject->Name()); }
    void OnTriggerEnter(Collider* c) override { log.push_back("tenter:" + c->GetGameObject()->Name()); }
    void OnTriggerExit(Collider* c) override { log.push_back("texit:" + c->GetGameObject()->Name()); }
    void OnTriggerEnter2D(Collider2D* c) override { log.push_back("enter2d:" + c->GetGameObject()->Name()); }
    void OnTriggerExit2D(Collider2D* c) override { log.push_back("exit2d:" + c->GetGameObject()->Name()); }
    // Counts exact matches, for tests where the number of callbacks matters but their order does
    // not.
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
};

// Destroys whatever it first collides with.
struct Smasher : Behaviour {
    void OnCollisionEnter(const Collision& c) override { Object::Destroy(c.gameObject); }
};

class PhysicsComponents : public ::testing::Test {
protected:
    // A member, so the world already exists when SetUp resets gravity and the layers.
    zdtest::TestEngine engine{0.02f};

    // Gravity and the layer matrix are project settings that outlive an engine.
    void SetUp() override {
        PhysicsLayers::ResetToDefaults();
        Physics::SetGravity({0, -9.81f, 0});
    }
    // Runs the same reset again, so a test that changes gravity or the matrix does not pass that
    // on to whatever runs next in the process.
    void TearDown() override { SetUp(); }

    // pos is the centre of the box. Without a body the box is static geometry, and kinematic then
    // has no effect. The body is added before the collider; a test below covers the other order.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, bool body = false,
                    bool kinematic = false) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        if (body) go->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // One metre thick and centred at y = -0.5, so its top lies at y = 0 and a unit box at rest on
    // it has its centre at y = 0.5. Many expected heights below rest on that.
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
};

TEST_F(PhysicsComponents, DroppedBoxComesToRestOnTheGroundAndItsTransformFollows) {
    Ground();
    GameObject* box = Box("Box", {0, 3, 0}, {1, 1, 1}, true);
    // The fall of 2.5 m takes about 0.7 s; the rest of the time lets the box settle and fall
    // asleep.
    engine.StepSeconds(4);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.03f);
    EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsComponents, ABodyAddedAfterItsCollidersTakesThemOver) {
    Ground();
    GameObject* box = Box("Box", {0, 2, 0});
    auto* collider = box->GetComponent<BoxCollider>();
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);  // static geometry so far
    auto* rb = box->AddComponent<Rigidbody>();
    // Already true when AddComponent returns, with no step in between.
    EXPECT_EQ(collider->AttachedRigidbody(), rb);
    engine.StepSeconds(2);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsComponents, MeshCollidersAreTrianglesWhenStaticAndHullsOnMovingBodies) {
    auto quad = std::make_shared<MeshData>();
    quad->positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    quad->submeshes = {{0, 2, 1, 0, 3, 2}};
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->SetSharedMesh(quad);
    auto cube = std::make_shared<MeshData>();
    // The three low bits of i choose the sign of x, y and z: i = 5, binary 101, gives (0.5, -0.5,
    // 0.5). The cube gets corner points but no triangles, which is all a convex hull needs.
    for (int i = 0; i < 8; ++i)
        cube->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    GameObject* box = GameObject::Create("Box");
    box->GetTransform()->SetPosition({0, 2, 0});
    box->AddComponent<Rigidbody>();
    auto* hull = box->AddComponent<MeshCollider>();
    // Marked convex because this collider sits on a moving body, while the floor above keeps its
    // triangles.
    hull->SetConvex(true);
    hull->SetSharedMesh(cube);
    engine.StepSeconds(3);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.06f);  // hulls keep a small margin
    Bounds b = floor->GetComponent<Collider>()->GetBounds();
    EXPECT_NEAR(b.Size().x, 10.0f, 0.1f);
}

TEST_F(PhysicsComponents, KinematicBodyFollowsItsTransformPushesAndFallsOnceReleased) {
    Ground();
    GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, true, true);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true);
    engine.Step(10);
    // Gravity has acted for ten steps, and a kinematic body must not have moved.
    EXPECT_NEAR(pusher->GetTransform()->Position().x, -2.0f, 1e-5f);
    for (int i = 1; i <= 60; ++i) {
        // Moves 0.05 m a step from x = -2 to x = 1. The two boxes touch when the pusher reaches x
        // = -1, at i = 20, and from there on it has to shove the other box ahead of it.
        pusher->GetTransform()->SetPosition({-2 + 0.05f * i, 0.5f, 0});
        engine.Step();
    }
    // A loose bound: at the end the pusher's right face is at x = 1.5, so a box that was not
    // pushed along would still be near 0.
    EXPECT_GT(box->GetTransform()->Position().x, 0.5f);
    // Raised and released, the kinematic body falls.
    pusher->GetTransform()->SetPosition({-10, 5, 0});
    engine.Step();
    // Set high in the air it stays there, as long as it is kinematic.
    EXPECT_NEAR(pusher->GetTransform()->Position().y, 5.0f, 1e-4f);
    pusher->GetComponent<Rigidbody>()->SetIsKinematic(false);
    // Now the same body is under gravity; the 4.5 m fall takes just under a second.
    engine.StepSeconds(3);
    EXPECT_NEAR(pusher->GetTransform()->Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsComponents, TriggerFiresOncePerEnteringColliderOnBothSidesIncludingFastBodies) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    // Without gravity both spheres keep a straight line at their own height.
    Physics::SetGravity({0, 0, 0});
    // Starts a small sphere at x = -5, well outside the zone, flying along x. The different
    // heights keep the two spheres out of each other's way.
    auto launch = [&](const std::string& name, float y, float speed) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition({-5, y, 0});
        auto* rb = go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->SetRadius(0.1f);
        rb->SetVelocity({speed, 0, 0});
        return go;
    };
    GameObject* slow = launch("Slow", 0.5f, 5);
    auto* slowLog = slow->AddComponent<Recorder>();
    launch("Fast", -0.5f, 150);  // 3 m per step: never inside the 2 m zone at the end of a step
    engine.StepSeconds(3);
    EXPECT_EQ(zoneLog->Count("tenter:Slow"), 1);
    EXPECT_EQ(zoneLog->Count("texit:Slow"), 1);
    // Looking only at where bodies are after each step could miss this one, so the path in between
    // has to count as well, and it still gives one enter and one exit.
    EXPECT_EQ(zoneLog->Count("tenter:Fast"), 1);
    EXPECT_EQ(zoneLog->Count("texit:Fast"), 1);
    // The moving side hears the same pair of events as the zone, in order.
    EXPECT_EQ(slowLog->log, (std::vector<std::string>{"tenter:Zone", "texit:Zone"}));
}

TEST_F(PhysicsComponents, LayerMasksFilterRaysAndOverlapsWhichCountTheQueriersOwnCollider) {
    int block = PhysicsLayers::NameToLayer("Block");
    int walls = PhysicsLayers::NameToLayer("Walls");
    // A negative index would mean that the name is not in the layer table, and the masks below
    // would be meaningless.
    ASSERT_GE(block, 0);
    ASSERT_GE(walls, 0);
    GameObject* self = Box("Self", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject* near = Box("Near", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject* wall = Box("Wall", {0, 0, 3}, {1, 1, 1});
    self->SetLayer(block);
    near->SetLayer(block);
    wall->SetLayer(walls);
    engine.Step();
    uint32_t blockMask = PhysicsLayers::GetMask({"Block"});
    std::vector<Collider*> found;
    // Self is among the two results. Code that searches around its own position has to drop its
    // own collider from the list. The wall begins at z = 2.5 and is out of reach.
    EXPECT_EQ(Physics::OverlapSphere(self->GetTransform()->Position(), 1.0f, found, blockMask), 2);
    // Without a mask the count is the same, because distance alone already rules out the wall.
    EXPECT_EQ(Physics::OverlapSphere(self->GetTransform()->Position(), 1.0f, found), 2);
    // This sphere spans z from -0.5 to 4.5 and so reaches Self as well; the mask is what leaves
    // only the wall.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 2.5f, found, PhysicsLayers::GetMask({"Walls"})), 1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100, PhysicsLayers::GetMask({"Walls"})));
    EXPECT_EQ(hit.transform, wall->GetTransform());
    // The ray passes through Self, which the mask hides, and meets the wall's near face at 3 - 0.5
    // = 2.5.
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100, blockMask));
    EXPECT_EQ(hit.transform, self->GetTransform());
    // A layer change is seen by the next query, before any step.
    self->SetLayer(walls);
    // Self has moved to the other layer, so only Near is left under the block mask.
    EXPECT_EQ(Physics::OverlapSphere(self->GetTransform()->Position(), 1.0f, found, blockMask), 1);
}

TEST_F(PhysicsComponents, LayerMatrixStopsContactsBetweenLayers) {
    int ground = PhysicsLayers::NameToLayer("Ground");
    int dead = PhysicsLayers::NameToLayer("DeadBrick");
    Ground()->SetLayer(ground);
    GameObject* falls = Box("Falls", {0, 2, 0}, {1, 1, 1}, true);
    falls->SetLayer(dead);
    GameObject* stays = Box("Stays", {3, 2, 0}, {1, 1, 1}, true);
    // Switched off after the objects exist, so the matrix has to work for colliders already in the
    // world.
    PhysicsLayers::SetLayerCollision(dead, ground, false);
    engine.StepSeconds(2);
    // Two seconds of free fall cover almost 20 m, so the bound is met by a wide margin once the
    // ground no longer stops the box.
    EXPECT_LT(falls->GetTransform()->Position().y, -3.0f);
    // The control: the same box on its default layer still lands, so it is the layer pair and not
    // the ground that makes the difference.
    EXPECT_NEAR(stays->GetTransform()->Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsComponents, TheLayerTablesCollisionsSectionSetsTheMatrixOfTheRunningWorld) {
    // A destructor does this because a failed ASSERT returns from the test early, and the replaced
    // table would then stay in place for later tests.
    struct Restore {
        ~Restore() { LayerTagTable::Reset(); }  // back to the content root's table
    } restore;
    ContentReport report;
    ASSERT_TRUE(LayerTagTable::LoadText(R"({"layers": ["Default", "UI", "Ground", "DeadBrick", "Block"],
        "tags": ["Untagged"], "collisions": {"ignore": [["DeadBrick", "Ground"], ["Block", "Block"]]}})",
                                        "T.json", report))
        << report.ToString();
    // Layers are numbered by their place in the list: Ground is 2, DeadBrick 3 and Block 4. The
    // file names each pair once, and it holds in both directions.
    EXPECT_FALSE(PhysicsLayers::GetLayerCollision(3, 2));
    EXPECT_FALSE(PhysicsLayers::GetLayerCollision(2, 3));
    // A pair may name the same layer twice, which stops its members from colliding with each
    // other.
    EXPECT_FALSE(PhysicsLayers::GetLayerCollision(4, 4));
    EXPECT_TRUE(PhysicsLayers::GetLayerCollision(4, 2));
    // All bits are set except bit 2, for Ground.
    EXPECT_EQ(PhysicsLayers::CollisionMask(3), ~(1u << 2));
    // A change in code lasts until the matrix goes back to the content's.
    PhysicsLayers::SetLayerCollision(3, 2, true);
    PhysicsLayers::ResetToDefaults();
    // The defaults are those of the loaded table, not a matrix with everything switched on.
    EXPECT_FALSE(PhysicsLayers::GetLayerCollision(3, 2));

    Ground()->SetLayer(2);
    GameObject* falls = Box("Falls", {0, 2, 0}, {1, 1, 1}, true);
    falls->SetLayer(3);
    GameObject* stays = Box("Stays", {3, 2, 0}, {1, 1, 1}, true);
    stays->SetLayer(4);
    engine.StepSeconds(2);
    EXPECT_LT(falls->GetTransform()->Position().y, -3.0f);
    // Block ignores only itself, so it still lands on the ground.
    EXPECT_NEAR(stays->GetTransform()->Position().y, 0.5f, 0.03f);

    LayerTagTable::Reset();  // the content root's table names no pair
    EXPECT_TRUE(PhysicsLayers::GetLayerCollision(3, 2));
}

TEST_F(PhysicsComponents, GluedChildColliderBelongsToTheParentBodyAndMovesWithIt) {
    Ground();
    GameObject* a = Box("A", {0, 3, 0}, {1, 1, 1}, true, true);
    GameObject* b = Box("B", {1, 3, 0}, {1, 1, 1}, true, true);
    engine.Step();
    // Glue b under a, then take b's own body away: b hangs on a.
    b->GetTransform()->SetParent(a->GetTransform(), true);
    Object::Destroy(b->GetComponent<Rigidbody>());
    // Destroy takes effect at the end of a frame, so b's body is still there until this step is
    // done.
    engine.Step();
    auto* bodyA = a->GetComponent<Rigidbody>();
    // With its own body gone, the collider goes over to the nearest body above it without being
    // added again.
    EXPECT_EQ(b->GetComponent<BoxCollider>()->AttachedRigidbody(), bodyA);
    // Two equal boxes at x = 0 and x = 1 balance at 0.5, so b's mass now counts towards a.
    EXPECT_NEAR(bodyA->WorldCenterOfMass().x, 0.5f, 1e-3f);
    bodyA->SetIsKinematic(false);
    engine.StepSeconds(3);
    EXPECT_NEAR(a->GetTransform()->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->GetTransform()->Position().y, 0.5f, 0.05f);
    // The pair falls as one rigid piece and keeps the spacing it was glued with.
    EXPECT_NEAR(Vector3::Distance(a->GetTransform()->Position(), b->GetTransform()->Position()), 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(b->GetTransform()->Position() + Vector3(0, 5, 0), {0, -1, 0}, hit));
    // A hit names the child's own collider but the body that carries it, so the two can lie on
    // different objects.
    EXPECT_EQ(hit.collider, b->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, bodyA);
}

TEST_F(PhysicsComponents, CallbacksOfACompoundChildAlsoReachTheBodysObject) {
    GameObject* zone = Box("Zone", {3, 0, 0}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* body = GameObject::Create("Body");
    // The body's object has no collider of its own; whatever it hears comes from the arm.
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* bodyLog = body->AddComponent<Recorder>();
    GameObject* arm = Box("Arm", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    // The local pose is kept here and then set on the next line, which puts the arm 1 m ahead of
    // the body.
    arm->GetTransform()->SetParent(body->GetTransform(), false);
    arm->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* armLog = arm->AddComponent<Recorder>();
    EXPECT_EQ(arm->GetComponent<BoxCollider>()->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    for (int i = 1; i <= 20; ++i) {
        body->GetTransform()->SetPosition({0.1f * i, 0, 0});  // the arm reaches the zone at x = 1.4
        engine.Step();
    }
    // The body stops at x = 2 with the arm at x = 3, in the middle of the zone, so there is no
    // exit. Staying inside raises no further enter.
    EXPECT_EQ(armLog->log, (std::vector<std::string>{"tenter:Zone"}));
    // The same event reaches the parent once, not once more for being passed up.
    EXPECT_EQ(bodyLog->log, (std::vector<std::string>{"tenter:Zone"}));
}

TEST_F(PhysicsComponents, CollisionEnterReportsTheOtherObjectAndAContactPointToBothSides) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
    auto* boxLog = box->AddComponent<Recorder>();
    engine.StepSeconds(2);
    // A contact that lasts is entered once, although the box lies on the ground for many steps.
    EXPECT_EQ(boxLog->log, (std::vector<std::string>{"enter:Ground"}));
    EXPECT_EQ(groundLog->log, (std::vector<std::string>{"enter:Box"}));
    EXPECT_NEAR(boxLog->firstPoint.y, 0.0f, 0.15f);   // one step of fall may sink in
    EXPECT_NEAR(boxLog->firstNormal.y, 1.0f, 1e-3f);  // from the ground towards the box
    // Each side gets the normal pointing towards itself, so the two differ in sign.
    EXPECT_NEAR(groundLog->firstNormal.y, -1.0f, 1e-3f);
    // After falling 1.5 m the box moves at about 5.4 m/s. The value is from before the impact;
    // afterwards it would be near zero.
    EXPECT_LT(boxLog->firstRelativeVelocity.y, -1.0f);  // the box was falling
    // Lifting it off ends the contact.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    // Five steps at about 5 m/s lift the box by nearly half a metre, clear of the ground.
    engine.Step(5);
    EXPECT_EQ(boxLog->Count("exit:Ground"), 1);
}

TEST_F(PhysicsComponents, DetectCollisionsOffStopsContacts) {
    Ground()->AddComponent<Recorder>();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
    auto* log = box->AddComponent<Recorder>();
    // The body still moves and falls under gravity, but it passes through the ground and neither
    // gives nor gets callbacks.
    box->GetComponent<Rigidbody>()->SetDetectCollisions(false);
    engine.StepSeconds(2);
    EXPECT_LT(box->GetTransform()->Position().y, -5.0f);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(PhysicsComponents, ADestroyedObjectRaisesNoCallback) {
    GameObject* ground = Ground();
    ground->AddComponent<Smasher>();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
    auto* log = box->AddComponent<Recorder>();
    // A Ref turns null when the box is gone, which a plain pointer cannot show.
    Ref<GameObject> boxRef(box);
    // The ground's callback runs first (it comes first in the pair) and destroys the box.
    bool sawEnter = false;
    // The fall of 1.5 m takes about 28 steps; 100 is just the limit that keeps the loop from
    // running on.
    for (int i = 0; i < 100 && boxRef; ++i) {
        engine.Step();
        // The Recorder goes away with the box, so its log may be read only while the ref still
        // holds.
        if (boxRef && !log->log.empty()) sawEnter = true;
    }
    EXPECT_FALSE(boxRef);
    EXPECT_FALSE(sawEnter);
}

TEST_F(PhysicsComponents, DeactivatedObjectsLeaveTheWorldAndRejoinWhenActivated) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* box = Box("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    // Without gravity the box stays where it is, inside the zone, for the whole test.
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* log = box->AddComponent<Recorder>();
    engine.Step(3);
    EXPECT_EQ(log->log, (std::vector<std::string>{"tenter:Zone"}));
    zone->SetActive(false);
    engine.Step(3);
    // An inactive collider is hidden from queries as well as from triggers.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);  // only the box itself
    zone->SetActive(true);
    engine.Step(3);
    // Coming back counts as a new enter even though the box never moved. As the switch-off gave no
    // exit, code that pairs enters with exits must not rely on the counts matching when zones are
    // toggled.
    EXPECT_EQ(log->Count("tenter:Zone"), 2);
    EXPECT_EQ(log->Count("texit:Zone"), 0);  // leaving the world is not an exit
}

TEST_F(PhysicsComponents, CollidersTwoDFireEnterAndExitWhenAShapePassesATrigger) {
    GameObject* gate = GameObject::Create("Gate");
    // Neither object has a body: in 2D the colliders alone are enough to raise these callbacks.
    gate->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<Recorder>();
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    auto* ballLog = ball->AddComponent<Recorder>();
    for (int i = 0; i <= 40; ++i) {
        // Moves the ball from x = -2 to x = 2 in steps of 0.1, so it starts and ends outside the
        // gate. The transform is set directly, and each step has to pick up the new position.
        ball->GetTransform()->SetPosition({-2 + 0.1f * i, 0.2f, 0});
        engine.Step();
    }
    EXPECT_EQ(gateLog->log, (std::vector<std::string>{"enter2d:Ball", "exit2d:Ball"}));
    EXPECT_EQ(ballLog->log, (std::vector<std::string>{"enter2d:Gate", "exit2d:Gate"}));
}

TEST_F(PhysicsComponents, ComputePenetrationUsesTheGivenPosesAndTheCollidersOwnScale) {
    // The boxes stand 100 m apart in the scene, so an overlap can come only from the poses passed
    // to the call.
    GameObject* a = Box("A", {50, 0, 0});
    GameObject* b = Box("B", {-50, 0, 0});
    // Scale is not part of the given poses and is taken from the collider's own transform, which
    // makes b 2 m wide.
    b->GetTransform()->SetLocalScale({2, 2, 2});
    Vector3 dir;
    float dist = 0;
    ASSERT_TRUE(Physics::ComputePenetration(a->GetComponent<Collider>(), {1.3f, 0, 0}, Quaternion(),
                                            b->GetComponent<Collider>(), {0, 0, 0}, Quaternion(), dir, dist));
    EXPECT_NEAR(dist, 0.2f, 1e-3f);  // a spans 0.8..1.8, b spans -1..1
    // The direction moves the first collider out of the second: shifted by 0.2 along +x, a spans
    // 1.0 to 2.0 and just touches b.
    EXPECT_NEAR(dir.x, 1.0f, 1e-3f);
    // At x = 3 a begins at 2.5, well clear of b's edge at 1, so the call returns false.
    EXPECT_FALSE(Physics::ComputePenetration(a->GetComponent<Collider>(), {3, 0, 0}, Quaternion(),
                                             b->GetComponent<Collider>(), {0, 0, 0}, Quaternion(), dir,
                                             dist));
}

}  // namespace

// A body with trigger sensors on child objects (the creature's mouth and smash sensors) walking in
// and out of a trigger zone, growing as it goes: every enter the body hears has its exit.
TEST_F(PhysicsComponents, EveryTriggerEnterOfABodyWithSensorChildrenHasItsExit) {
    // Without gravity the body holds its height and simply flies to and fro through the zone.
    Physics::SetGravity({0, 0, 0});
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 2, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* body = GameObject::Create("Body");
    body->GetTransform()->SetPosition({-6, 0, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    body->AddComponent<SphereCollider>()->SetRadius(0.8f);
    auto* log = body->AddComponent<Recorder>();
    // Both sensors are larger than the solid sphere of 0.8, so the three shapes reach and leave
    // the zone at different moments.
    for (float radius : {1.2f, 1.0f}) {
        GameObject* sensor = GameObject::Create("Sensor");
        sensor->GetTransform()->SetParent(body->GetTransform(), false);
        auto* s = sensor->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(true);
    }
    for (int pass = 0; pass < 6; ++pass) {
        // At 6 m/s, 100 steps of 0.02 s cover 12 m: from x = -6 to x = 6 on even passes and back
        // again on odd ones. Each pass ends well outside the zone, which reaches 2 m from the
        // centre.
        rb->SetVelocity({pass % 2 == 0 ? 6.0f : -6.0f, 0, 0});
        for (int i = 0; i < 100; ++i) {
            // Halfway through a pass the body is near the centre of the zone, so its shapes change
            // size while they overlap it. The scale goes from 1.0 in the first pass to 1.5 in the
            // last. Resizing must not lose an enter or leave one without its exit.
            if (i == 50) body->GetTransform()->SetLocalScale(Vector3::one() * (1.0f + 0.1f * pass));
            engine.Step();
        }
    }
    // Keeps the comparison below from passing with zero on both sides.
    EXPECT_GT(log->Count("tenter:Zone"), 0);
    // Only the balance is checked, not a fixed number, since several colliders report to the same
    // body.
    EXPECT_EQ(log->Count("tenter:Zone"), log->Count("texit:Zone"));
}
