// The creature's controller: states, stick input, belly, skip, shop, upgrades and the level end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/camerarig/VirtualCamera.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/base/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/core/screens/Screen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/core/Zandro.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/MetaUpgrades.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/player/PlayerManager.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SpikeGrowth.h"
#include "game/player/VomitStream.h"
#include "game/presentation/FrameTaskHelper.h"
#include "harness/TestEngine.h"

using States = PlayerMovementBase::States;
using ZDGameplay::ResourcesManager;

namespace {

// Drives a real PlayerMovement inside a small engine world and checks its state, cash, cameras and
// body after a chosen number of 0.02 s steps. Tests act through the same doors as the game: stick
// calls, trigger reports and gameplay events. Most state changes show only after the next step, so
// the usual order is act, step, check. The fixture rebuilds the singletons and services for each
// test and records three of the outgoing events in a list, so tests can check that they went out
// once and in order.
class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singletons outlive a test, so they are reset before anything is built; otherwise
        // cash, screens or the registered player of an earlier test would leak into this one.
        ResourcesManager::ResetForTests();
        PlayerManager::ResetForTests();
        FrameTaskHelper::ResetForTests();
        ZDUserInterface::ScreenManager::ResetForTests();
        // The save store is initialised before the core service receives its address. The fixture
        // owns both the store and the project interface behind it.
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        // The handlers capture the fixture and the loop's event pointer by value, and the events
        // are global. TearDown has to clear them, or a later send would write into a destroyed
        // fixture.
        for (auto* e : {&GameplayEvents::BeginVomitingEvent, &GameplayEvents::FinishedVomitingEvent,
                        &GameplayEvents::ShopOpenedEvent})
            *e += [this, e] { sent.push_back(e == &GameplayEvents::BeginVomitingEvent      ? "begin"
                                            : e == &GameplayEvents::FinishedVomitingEvent ? "finished"
                                                                                           : "shop"); };

        creature = eng::GameObject::Create("Creature");
        creature->GetTransform()->SetPosition({0, 1, 0});
        body = creature->AddComponent<eng::Rigidbody>();
        // There is no ground in this world, so with gravity on the creature would fall out of the
        // zones' height.
        body->SetUseGravity(false);
        creature->AddComponent<eng::BoxCollider>();
        walkCam = MakeCamera("WalkCam");
        skipCam = MakeCamera("SkipCam");
        shopCam = MakeCamera("ShopCam");
        player = creature->AddComponent<PlayerMovement>();
        // The cameras are handed over before the first step, so the controller has all three when
        // its first update runs.
        player->m_camera = walkCam;
        player->m_skipCamera = skipCam;
        player->m_shopCamera = shopCam;
        // The zones are 4 units wide and centred at x = 20 and x = -20. The skip covers 18 to 22,
        // far from the creature's start at 0, so a test begins outside both.
        skip = MakeZone("Skip", {20, 0, 0});
        factory = MakeZone("Factory", {-20, 0, 0});
        engine.Step(2);
    }
    void TearDown() override {
        // Clearing drops every handler on these three events, not just the fixture's own.
        for (auto* e : {&GameplayEvents::BeginVomitingEvent, &GameplayEvents::FinishedVomitingEvent,
                        &GameplayEvents::ShopOpenedEvent})
            e->Clear();
        // The core service holds a pointer to the fixture's store, so the services go before the
        // members are destroyed.
        ZDCore::Umbrella::Instance().Reset();
    }
    static eng::VirtualCamera* MakeCamera(const std::string& name) {
        return eng::GameObject::Create(name)->AddComponent<eng::VirtualCamera>();
    }
    static eng::BoxCollider* MakeZone(const std::string& tag, eng::Vector3 at) {
        eng::GameObject* go = eng::GameObject::Create(tag + "Zone");
        go->SetTag(tag);
        go->GetTransform()->SetPosition(at);
        auto* c = go->AddComponent<eng::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({4, 4, 4});
        return c;
    }
    int64_t Cash() { return ResourcesManager::Instance()->GetResource("PLAYER_CASH"); }
    /// Puts the creature's body in the zone, with the report the physics would give.
    void Enter(eng::BoxCollider* zone) {
        const eng::Vector3 at = zone->GetTransform()->Position();
        creature->GetTransform()->SetPosition({at.x, 1, at.z});
        player->OnTriggerEnter(zone);
    }
    /// Takes it back to the start, with the report of the exit.
    void Leave(eng::BoxCollider* zone) {
        creature->GetTransform()->SetPosition({0, 1, 0});
        player->OnTriggerExit(zone);
    }
    // Sends one event for each piece, the way rubble is counted in play, so both the load and the
    // belly's look follow from it.
    void Swallow(int pieces) {
        for (int i = 0; i < pieces; ++i) GameplayEvents::SendBlockCollectedEvent();
    }
    /// Starts a press and moves the stick so the creature walks (two updates: the first only switches).
    void Walk(eng::Vector2 offset) {
        player->ControlStart();
        player->ControlChanged(offset);
        engine.Step();
        player->ControlChanged(offset);
        engine.Step();
    }

    // Declared first, so it is built before the other members and destroyed after them. One step
    // is 0.02 s, which makes 50 steps a second.
    zdtest::TestEngine engine{0.02f};
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    eng::GameObject* creature = nullptr;
    eng::Rigidbody* body = nullptr;
    PlayerMovement* player = nullptr;
    eng::VirtualCamera *walkCam = nullptr, *skipCam = nullptr, *shopCam = nullptr;
    eng::BoxCollider *skip = nullptr, *factory = nullptr;
    // Holds "begin", "finished" and "shop" in the order in which the events were sent.
    std::vector<std::string> sent;
};

TEST_F(PlayerMovementTest, TheFirstStickMovementFromIdleOnlySwitchesToWalking) {
    EXPECT_EQ(player->State(), States::IDLE);
    EXPECT_EQ(PlayerManager::Instance()->GetPlayerTransform(), creature->GetTransform());
    player->ControlStart();
    player->ControlChanged({0.2f, 0.0f});
    EXPECT_EQ(player->Input(), eng::Vector3::zero()) << "the switching call sets no input";
    engine.Step();
    EXPECT_EQ(player->State(), States::MOVEMENT);
    player->ControlChanged({3.0f, -0.1f});  // clamped to -1..1 on each axis
    EXPECT_EQ(player->Input(), eng::Vector3(1.0f, 0.0f, -0.1f));
    engine.Step(3);
    // Input 1 on x gives the whole movement speed even with -0.1 on z; a normalised direction
    // would give only about 0.995 of it.
    EXPECT_NEAR(body->Velocity().x, player->MovementSpeed(), 1e-3f);
    EXPECT_GT(player->GetModelTransform()->Forward().x, 0.0f) << "the model turns towards its walk";
    // A resting finger therefore keeps the creature walking on its last input; it takes
    // ControlStop to end the walk.
    player->ControlChanged({0.0f, 0.0f});
    EXPECT_EQ(player->Input(), eng::Vector3(1.0f, 0.0f, -0.1f)) << "an exact zero offset is ignored";
    player->ControlStop();
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE);
    EXPECT_EQ(body->Velocity(), eng::Vector3::zero());
    EXPECT_FALSE(player->InputDown());
}

TEST_F(PlayerMovementTest, TheWalkingCameraCatchesUpWithTheCreatureAndLeadsItsWalk) {
    walkCam->SetFollow(creature->GetTransform());
    engine.Step();
    EXPECT_EQ(walkCam->Follow(), nullptr) << "a follow target of the creature itself is cleared";
    // With no follow target left, the camera still has to reach this point, the creature's
    // position plus the offset, within the two seconds below.
    const eng::Vector3 rest = creature->GetTransform()->Position() + player->m_camFollowOffset;
    engine.StepSeconds(2.0f);
    EXPECT_LT(eng::Vector3::Distance(walkCam->GetTransform()->Position(), rest), 0.01f);
    Walk({0.0f, 0.5f});  // walk along +z
    engine.StepSeconds(1.0f);
    const eng::Vector3 at = creature->GetTransform()->Position();
    const eng::Vector3 target = player->CameraTarget();
    // Half of the forward offset is enough here: the check asks that the aim leads clearly, not
    // that it has fully settled.
    EXPECT_GT(target.z, at.z + player->m_camFollowOffset.z + 0.5f * player->m_cameraFowardOffset)
        << "while the finger is down the camera aims ahead of the walk";
    EXPECT_LT(eng::Vector3::Distance(walkCam->GetTransform()->Position(), target), 2.0f) << "and follows it";
}

TEST_F(PlayerMovementTest, BlockReleasesShakeAndHitOnlyWhileMoving) {
    // Sent before any press, so it covers the idle case first; the same event after Walk has to
    // give HITTING.
    GameplayEvents::SendBlockReleasedEvent();
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE) << "a release while idle keeps idle";
    Walk({0.3f, 0.0f});
    GameplayEvents::SendBlockReleasedEvent();
    engine.Step();
    EXPECT_EQ(player->State(), States::HITTING);
    // 0.3 s is 15 steps, just past the 12.5 steps that 0.25 s takes. The finger is still down, yet
    // the state falls back to idle because no new stick movement arrives.
    engine.StepSeconds(0.3f);
    EXPECT_EQ(player->State(), States::IDLE) << "hitting lasts 0.25 s after the last release";
}

// A haul shows: a few pieces a little, a hundred and eighty most of the way, and never past full.
TEST_F(PlayerMovementTest, TheBellyShowsItsLoadAtAGlanceAndEveryPieceStillPays) {
    // The loads add up: 6, then 181, then 700. The weight flattens towards 100 while the count
    // goes on, which is why the skip can later pay the full 700.
    Swallow(6);
    EXPECT_GT(player->BellyWeight(), 4.0f);
    EXPECT_LT(player->BellyWeight(), 6.0f);
    Swallow(175);
    EXPECT_GT(player->BellyWeight(), 75.0f) << "181 pieces look like a full belly, not like 6";
    Swallow(519);
    EXPECT_NEAR(player->BellyWeight(), 100.0f, 0.5f);
    EXPECT_LE(player->BellyWeight(), 100.0f);
    engine.Step();
    EXPECT_TRUE(player->IsGrumpoy());
    Enter(skip);
    engine.Step();
    EXPECT_EQ(Cash(), 700);
    // The weight was about 99.7 at 700 pieces, and the one step since the entry has taken 2 off.
    EXPECT_NEAR(player->BellyWeight(), 97.7f, 0.5f) << "vomiting takes 2 off per frame";
}

TEST_F(PlayerMovementTest, TheSkipPaysWhenVomitingBeginsAndNotWithAnEmptyBelly) {
    Enter(skip);
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE) << "an empty belly does not vomit";
    EXPECT_TRUE(sent.empty());
    // The empty visit has to end first, so that the next Enter counts as a new one.
    Leave(skip);

    Swallow(5);
    Enter(skip);
    // Still nothing after the trigger report alone: the payment belongs to the update that begins
    // vomiting, one step later.
    EXPECT_EQ(Cash(), 0);
    engine.Step();
    EXPECT_EQ(player->State(), States::VOMITING);
    EXPECT_EQ(Cash(), 5) << "paid as vomiting begins, before the animation ends";
    EXPECT_EQ(player->CollectedGarbage(), 0);
    EXPECT_EQ(sent, std::vector<std::string>{"begin"});
    EXPECT_EQ(skipCam->Priority(), PlayerMovement::CAMERA_PRIORITY_ON);
    EXPECT_EQ(walkCam->Priority(), PlayerMovement::CAMERA_PRIORITY_OFF);
    // Exactly one shrink has been applied, because exactly one step has run since the entry. The
    // load is already zero, so the weight shown runs down separately from the count.
    EXPECT_NEAR(player->BellyWeight(), PlayerMovementBase::BellyWeightFor(5) - PlayerMovementBase::BLEND_SHRINK_RATE,
                1e-4f)
        << "vomiting empties the belly frame by frame";

    // Lifting the finger while vomiting keeps vomiting; leaving the skip ends it.
    player->ControlStart();
    player->ControlStop();
    engine.Step();
    EXPECT_EQ(player->State(), States::VOMITING);
    Leave(skip);
    engine.Step();
    // Leaving goes to MOVEMENT, not to idle, and swaps the two camera priorities back in the same
    // step.
    EXPECT_EQ(player->State(), States::MOVEMENT);
    EXPECT_EQ(sent, (std::vector<std::string>{"begin", "finished"}));
    EXPECT_EQ(walkCam->Priority(), PlayerMovement::CAMERA_PRIORITY_ON);
    EXPECT_EQ(skipCam->Priority(), PlayerMovement::CAMERA_PRIORITY_OFF);
}

// The sensors reach past the body: their reports make the zone known, but only the body's own
// shape in the zone begins a visit, and only its leaving ends it, whatever the reports say.
TEST_F(PlayerMovementTest, OnlyTheBodyInTheZoneMakesAVisitAndRepeatedReportsCountOnce) {
    Swallow(3);
    // The creature stands at x = 0 and the zone starts at x = 18, so the report is true for a
    // sensor but not for the body.
    player->OnTriggerEnter(skip);  // a sensor touches the zone; the body is far off
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE);
    EXPECT_TRUE(sent.empty());
    creature->GetTransform()->SetPosition(skip->GetTransform()->Position() + eng::Vector3(0, 1, 0));
    engine.Step(2);  // no report needed: the body walked in
    EXPECT_EQ(player->State(), States::VOMITING);
    player->OnTriggerEnter(skip);  // the mouth follows the body in
    // If reports were counted or trusted by themselves, this exit would end the visit while the
    // body is still at the zone's centre. The list below must still hold a single "begin".
    player->OnTriggerExit(skip);   // and a sensor leaves while the body is in
    engine.Step();
    EXPECT_EQ(player->State(), States::VOMITING);
    EXPECT_EQ(sent, std::vector<std::string>{"begin"});

    creature->GetTransform()->SetPosition({0, 1, 0});
    engine.Step(2);
    EXPECT_EQ(player->State(), States::MOVEMENT) << "the body left: the visit ended without a report";
    // The first visit paid out the load, and an empty belly would not vomit, so new rubble is
    // needed to show that the zone opens again.
    Swallow(2);
    Enter(skip);
    engine.Step();
    EXPECT_EQ(player->State(), States::VOMITING);
}

// The physics' own reports, with the creature's round body and a town-sized skip zone: leaving
// past a corner, the body's bounds still meet the zone's after the last exit. That exit must end
// the visit all the same, or the skip never opens again.
TEST_F(PlayerMovementTest, LeavingTheSkipPastACornerEndsTheVisitAndTheNextEntryVomits) {
    // The box goes so that the sphere is the creature's only shape; a box reaches into corners
    // where a sphere does not.
    eng::Object::Destroy(creature->GetComponent<eng::BoxCollider>());
    auto* sphere = creature->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(0.98f);
    sphere->SetCenter({0, 1, 0});
    creature->GetTransform()->SetLocalScale({1.4f, 1.4f, 1.4f});
    // Half sizes of 3.25 and 2.5 put the corner used below at those distances from the zone's
    // centre.
    skip->SetSize({6.5f, 2.0f, 5.0f});
    const eng::Vector3 zone = skip->GetTransform()->Position() + eng::Vector3(0, 1, 0);
    skip->GetTransform()->SetPosition(zone);
    engine.Step(2);
    Swallow(4);
    auto placeAt = [&](eng::Vector3 p) {
        creature->GetTransform()->SetPosition(p);
        // Three steps let the physics notice the move and send its own reports; this test never
        // calls the trigger methods itself.
        engine.Step(3);
    };
    // One below the zone's centre is y = 0. The scaled sphere's centre then sits at 1.4, inside
    // the zone's height of 0 to 2.
    placeAt(zone + eng::Vector3(0, -1.0f, 0));
    EXPECT_EQ(player->State(), States::VOMITING);
    // Diagonally off the corner (+x, +z): 1.1 radii from it, inside both bounds' reach.
    const float r = 0.98f * 1.4f, off = 0.78f * r;
    placeAt(zone + eng::Vector3(3.25f + off, -1.0f, 2.5f + off));
    EXPECT_EQ(player->State(), States::MOVEMENT) << "the exit ended the vomit";
    // Guards the set-up: if sizes change and the bounds no longer meet, the test stops here
    // instead of passing without testing the corner.
    ASSERT_TRUE(sphere->GetBounds().Intersects(skip->GetBounds())) << "the case: bounds still meet";
    Swallow(3);
    placeAt(zone + eng::Vector3(0, -1.0f, 0));
    EXPECT_EQ(player->State(), States::VOMITING) << "walking back in with rubble vomits again";
    // The second visit pays only the 3 new pieces; the first 4 are not paid twice.
    EXPECT_EQ(Cash(), 4 + 3);
}

// Whatever the finger or the smashing does in the frame a zone is entered, the zone's state follows:
// its event has gone out already.
TEST_F(PlayerMovementTest, ALiftOrAReleaseInTheFrameOfAnEntryDoesNotUndoTheZone) {
    struct Case {
        const char* what;
        bool shop;
        int order;  // 0: lift after the entry, 1: lift before it, 2: a block released after it
    };
    for (const Case c : {Case{"skip, lift after", false, 0}, Case{"skip, lift before", false, 1},
                         Case{"skip, release after", false, 2}, Case{"shop, lift after", true, 0},
                         Case{"shop, lift before", true, 1}, Case{"shop, release after", true, 2}}) {
        SCOPED_TRACE(c.what);
        // Starting from a walk matters: there a lift would normally give idle and a released block
        // would give HITTING, the two changes that could overwrite the zone's state.
        Walk({0.5f, 0.0f});
        if (!c.shop) Swallow(6);
        // Cash carries over between the cases, so each skip case compares with its own start: 0,
        // then 6, then 12.
        const int64_t cash = Cash();
        eng::BoxCollider* zone = c.shop ? factory : skip;
        if (c.order == 1) player->ControlStop();
        Enter(zone);
        if (c.order == 0) player->ControlStop();
        if (c.order == 2) GameplayEvents::SendBlockReleasedEvent();
        // Entry and finger or block event fall before the same step, so the controller has to
        // settle both in one update.
        engine.Step();
        EXPECT_EQ(player->State(), c.shop ? States::SHOPPING : States::VOMITING);
        if (!c.shop) EXPECT_EQ(Cash(), cash + 6) << "the haul is paid";
        if (c.shop) {
            EXPECT_EQ(shopCam->Priority(), PlayerMovement::CAMERA_PRIORITY_ON);
            // The shop ends by its close event, so this is sent before the body is moved out.
            GameplayEvents::SendShopClosedEvent();
        }
        Leave(zone);
        engine.Step();
        EXPECT_NE(player->State(), c.shop ? States::SHOPPING : States::VOMITING);
        // In the release cases the finger is still down; lifting it gives the next case a fresh
        // press.
        player->ControlStop();
        engine.Step();
    }
}

TEST_F(PlayerMovementTest, TheShopWalksToItsSpotTurnsToItsTargetAndClosesToIdle) {
    eng::GameObject* spot = eng::GameObject::Create("ShopSpot");
    spot->GetTransform()->SetPosition({4, 0, 2});
    eng::GameObject* look = eng::GameObject::Create("ShopLook");
    // The target lies straight along +z from the spot, so a creature standing there and facing it
    // must have a forward z of 1.
    look->GetTransform()->SetPosition({4, 0, 10});
    player->m_shopPosition = spot->GetTransform();
    player->m_shopLookTarget = look->GetTransform();

    Enter(factory);
    // The shop event goes out inside the trigger call, before any step, unlike the skip's payment.
    EXPECT_EQ(sent, std::vector<std::string>{"shop"});
    engine.Step();
    EXPECT_EQ(player->State(), States::SHOPPING);
    EXPECT_EQ(shopCam->Priority(), PlayerMovement::CAMERA_PRIORITY_ON);
    player->ControlStart();
    EXPECT_FALSE(player->InputDown()) << "no control while shopping";
    // The walk from x = -20 to x = 4 has to be over within 0.8 s, whatever the distance. The turn
    // gets another 0.8 s before it is checked.
    engine.StepSeconds(0.8f);
    const eng::Vector3 at = creature->GetTransform()->Position();
    EXPECT_NEAR(at.x, 4.0f, 1e-3f);
    EXPECT_NEAR(at.z, 2.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f) << "the creature keeps its own height";
    engine.StepSeconds(0.8f);
    const eng::Vector3 facing = player->GetModelTransform()->Forward();
    EXPECT_NEAR(facing.z, 1.0f, 1e-3f);

    GameplayEvents::SendShopClosedEvent();
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE);
    EXPECT_EQ(walkCam->Priority(), PlayerMovement::CAMERA_PRIORITY_ON);
    // A second close must not disturb the state, since the event can reach a creature that is not
    // shopping.
    GameplayEvents::SendShopClosedEvent();  // outside the shop: nothing
    engine.Step();
    EXPECT_EQ(player->State(), States::IDLE);
}

TEST_F(PlayerMovementTest, UpgradesSpeedUpGrowOrOnlyFlashAndABadTypeFails) {
    const ConfigParams defaults;
    const float speed = player->MovementSpeed();
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPEED);
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPEED);
    // The expected step comes from the live configuration if there is one, otherwise from the
    // defaults, so tuning the values does not break the test.
    const float step = ConfigParams::Instance() ? ConfigParams::Instance()->speedIncreaseAmount
                                                : defaults.speedIncreaseAmount;
    // The purchases add up by a fixed amount: two of them give speed plus twice the step, not a
    // compounded rate.
    EXPECT_FLOAT_EQ(player->MovementSpeed(), speed + 2 * step);

    const eng::Vector3 scale = creature->GetTransform()->LocalScale();
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPIKES);
    // The wait is as long as the whole growth checked below, so a body that wrongly grew would
    // have changed by now.
    engine.StepSeconds(0.6f);
    EXPECT_EQ(creature->GetTransform()->LocalScale(), scale) << "spikes leave the creature's body alone";

    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::MASS);
    const float grow = ConfigParams::Instance() ? ConfigParams::Instance()->scaleIncreaseAmount
                                                : defaults.scaleIncreaseAmount;
    // The growth runs past its goal before settling: at 0.2 s the scale is above the final value,
    // and 0.4 s later it is on it.
    engine.StepSeconds(0.2f);
    EXPECT_GT(creature->GetTransform()->LocalScale().x, scale.x + grow) << "it overshoots first";
    engine.StepSeconds(0.4f);
    EXPECT_NEAR(creature->GetTransform()->LocalScale().x, scale.x + grow, 1e-4f);
    EXPECT_FLOAT_EQ(body->Mass(), PlayerMovementBase::MAX_MASS);

    // Called directly on the player so that the exception reaches the test from the method itself.
    EXPECT_THROW(player->OnUpgradePurchased(static_cast<ShopUpgradeType>(7)), std::out_of_range);
}

TEST_F(PlayerMovementTest, EveryUpgradeFlashesTheBodyAndSettlesOnItsColour) {
    auto* renderer = eng::GameObject::Create("Body", creature->GetTransform())->AddComponent<eng::SkinnedMeshRenderer>();
    // Starts white, so red can stay at 1 on the way to the yellow flash while blue falls from 1.
    // That is what the two checks at 0.1 s look for: red above 0.99, blue below 0.9.
    eng::Material shared(eng::MaterialShader::Lit, eng::Color(1, 1, 1, 1));
    renderer->SetSharedMaterial(&shared);
    player->m_renderer = renderer;
    player->m_growthColour = eng::Color(1, 1, 0, 1);
    player->m_baseColor = eng::Color(0.5f, 0, 1, 1);
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPIKES);
    engine.StepSeconds(0.1f);
    const eng::Color mid = renderer->Material(0)->GetColor();
    EXPECT_GT(mid.r, 0.99f);
    EXPECT_LT(mid.b, 0.9f) << "on its way to the flash colour";
    engine.StepSeconds(0.5f);
    EXPECT_EQ(renderer->Material(0)->GetColor(), player->m_baseColor) << "it ends exactly on the body colour";
    // The colour must be changed on the renderer's own copy; writing to the shared material would
    // recolour everything else that uses it.
    EXPECT_EQ(shared.GetColor(), eng::Color(1, 1, 1, 1)) << "the shared material is left alone";
}

TEST_F(PlayerMovementTest, SpikePurchasesLengthenTheSpikesAndBringOutHiddenOnes) {
    eng::GameObject* spikes = eng::GameObject::Create("Spikes", creature->GetTransform());
    spikes->SetActive(false);
    auto* growth = spikes->AddComponent<SpikeGrowth>();
    eng::Transform* shown = eng::GameObject::Create("Spike", spikes->GetTransform())->GetTransform();
    eng::Transform* hidden = eng::GameObject::Create("Spike", spikes->GetTransform())->GetTransform();
    shown->SetLocalScale({0.4f, 0.5f, 0.4f});
    // The two lists are treated differently: spikes in the first only grow, those in the second
    // are switched off until a spike purchase.
    growth->m_spikes = {eng::Ref<eng::Transform>(shown)};
    growth->m_hiddenSpikes = {eng::Ref<eng::Transform>(hidden)};
    spikes->SetActive(true);  // it wakes with its spikes set
    engine.Step();
    EXPECT_FALSE(hidden->GetGameObject()->ActiveSelf()) << "hidden spikes wait for a purchase";
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPEED);
    engine.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(shown->LocalScale().y, 0.5f) << "other upgrades leave the spikes alone";
    GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType::SPIKES);
    engine.StepSeconds(0.8f);
    // Growth multiplies the spike's own starting length, here 0.5, and does not set one length for
    // all.
    EXPECT_NEAR(shown->LocalScale().y, 0.5f * growth->LengthFactor(), 2e-3f);
    EXPECT_GT(growth->LengthFactor(), 1.0f);
    EXPECT_TRUE(hidden->GetGameObject()->ActiveSelf());
    // The hidden spike kept its default scale of 1, so it comes out at the length factor itself,
    // already as long as the purchase makes it.
    EXPECT_NEAR(hidden->LocalScale().y, growth->LengthFactor(), 2e-3f);
}

TEST_F(PlayerMovementTest, TheVomitStreamFlowsOnlyWhileVomiting) {
    eng::GameObject* mouth = eng::GameObject::Create("Mouth", creature->GetTransform());
    eng::GameObject* target = eng::GameObject::Create("Chunder");
    target->GetTransform()->SetPosition({20, 1, 0});
    player->m_chunderTarget = target->GetTransform();
    auto* stream = creature->AddComponent<VomitStream>();
    stream->m_mouth = mouth->GetTransform();
    engine.Step(5);
    EXPECT_EQ(stream->ActiveChunks(), 0);
    Swallow(5);
    Enter(skip);
    engine.StepSeconds(0.3f);
    // Five pieces give a belly weight of about 5, gone in about three frames at 2 a frame. Chunks
    // still in the air after 15 steps show that the stream follows the state, not the belly.
    EXPECT_GT(stream->ActiveChunks(), 5);
    Leave(skip);
    // A second is allowed for chunks already in flight, which finish their way after the visit has
    // ended.
    engine.StepSeconds(1.0f);
    EXPECT_EQ(stream->ActiveChunks(), 0) << "the last chunks land and nothing follows";
}

TEST_F(PlayerMovementTest, TheThirdMaxedUpgradeShowsTheLevelCompleteScreen) {
    eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
    canvasGo->AddComponent<eng::RectTransform>();
    // The screen manager gets a canvas to put screens under before the events that open one are
    // sent.
    ZDUserInterface::ScreenManager::Instance()->SetRootCanvas(canvasGo->AddComponent<eng::Canvas>());
    // Gives an empty string when no screen is open, so the check before the third upgrade needs no
    // null test.
    auto top = [] {
        ZDUserInterface::Screen* s = ZDUserInterface::ScreenManager::Instance()->GetCurrentScreen();
        return s ? s->TemplateName() : std::string();
    };
    GameplayEvents::SendUpgradeMaxedOutEvent(ShopUpgradeType::SPEED);
    GameplayEvents::SendUpgradeMaxedOutEvent(ShopUpgradeType::MASS);
    // The step between gives a screen opened too early the chance to show itself after two of the
    // three upgrades.
    engine.Step();
    EXPECT_EQ(top(), "");
    GameplayEvents::SendUpgradeMaxedOutEvent(ShopUpgradeType::SPIKES);
    engine.Step();
    EXPECT_EQ(top(), "LevelCompleteScreen");
}

}  // namespace

namespace {

// The meta-upgrades bought with coins change the next town: more cash a piece at the skip, and a
// creature that starts bigger.
TEST_F(PlayerMovementTest, TheSkipBonusAndTheHeadStartChangeTheTown) {
    // Both singletons are dropped before the levels are written, so the Instance call below builds
    // them anew from the stored values.
    ZDGameplay::UpgradeManager::ResetForTests();
    MetaUpgrades::ResetForTests();
    Zandro::SetInt(ZDGameplay::UpgradeManager::KEY_LEVEL, 5, MetaUpgrades::SKIP_BONUS);  // +50 %
    Zandro::SetInt(ZDGameplay::UpgradeManager::KEY_LEVEL, 2, MetaUpgrades::HEAD_START);  // +12 %
    ASSERT_NE(MetaUpgrades::Instance(), nullptr);
    const int64_t before = Cash();
    Swallow(9);
    Enter(skip);
    engine.Step();
    ASSERT_EQ(player->State(), States::VOMITING);
    // Half of 9 is 4.5, and the fraction is dropped: 9 + 4 = 13.
    EXPECT_EQ(Cash() - before, 9 + 4) << "9 pieces and half of them again, rounded down";

    // The fixture's creature was built before the head start was stored, so a second one is
    // created to pick it up: 1 plus 12 % is a scale of 1.12.
    eng::GameObject* next = eng::GameObject::Create("NextTownCreature");
    next->AddComponent<eng::Rigidbody>()->SetUseGravity(false);
    next->AddComponent<PlayerMovement>();
    engine.Step();
    EXPECT_NEAR(next->GetTransform()->LocalScale().x, 1.12f, 1e-5f);
    // Reset again at the end, because the fixture's own set-up does not reset these two and the
    // next test would inherit the bonuses.
    ZDGameplay::UpgradeManager::ResetForTests();
    MetaUpgrades::ResetForTests();
}

}  // namespace
