#include "game/debug/AutoplayBot.h"

#include "game/core/levels/FlowRequests.h"

#include "game/core/screens/ScreenManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Mathf.h"
#include "engine/base/Screen.h"
#include "engine/render/Camera.h"
#include "game/progression/popups/PopUpProgressReward.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "engine/content/TypeRegistry.h"
#include "game/progression/popups/PopUpProgressReward.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/base/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayEvents.h"
#include "game/core/flow/GameManager.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/Rubble.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopState.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/player/PlayerMovementBase.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/content/LayerMask.h"
#include "game/util/TagsAndLayers.h"
#include "game/util/MathHelper.h"

namespace {
constexpr int FINGER = 0;
using States = PlayerMovementBase::States;

float Flat(eng::Vector3 a, eng::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int64_t Cash() {
    if (!ZDGameplay::ResourcesManager::Exist()) return 0;
    const auto* resources = ZDGameplay::ResourcesManager::Instance();
    return resources->IsRegistered(GameManager::PLAYER_CASH) ? resources->GetResource(GameManager::PLAYER_CASH) : 0;
}

bool Maxed(float progress) { return progress >= ShopUpgradeComponent::MAX_UPGRADE_AMOUNT - 1e-4f; }

/// The cheapest next purchase over the town's shop rows that are not at their cap; false when all
/// are (or the town has no shop).
bool CheapestUpgrade(const std::vector<eng::Ref<ShopUpgradeComponent>>& rows, int64_t& cheapest) {
    const ShopState* state = rows.empty() ? nullptr : ShopState::Instance();
    return state && state->Cheapest(cheapest);
}

eng::Vector2 ScreenCentre(const eng::Button* button) {
    const auto* rect = button->GetGameObject()->GetComponent<eng::RectTransform>();
    if (!rect) return {};
    eng::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

}  // namespace

AutoplayBot* AutoplayBot::Install() {
    if (auto* existing = eng::GameObject::FindObjectOfType<AutoplayBot>(true)) return existing;
    eng::GameObject* go = eng::GameObject::Create("AutoplayBot");
    eng::Object::DontDestroyOnLoad(go);
    return go->AddComponent<AutoplayBot>();
}

void AutoplayBot::SetStyle(Style style, uint32_t seed) {
    s_style = style;
    s_seed = seed ? seed : 1;
}

float AutoplayBot::HumanRandom(float lo, float hi) {
    if (m_humanState == 0) m_humanState = s_seed * 2654435761u + 1u;
    // xorshift32
    m_humanState ^= m_humanState << 13;
    m_humanState ^= m_humanState >> 17;
    m_humanState ^= m_humanState << 5;
    return lo + (hi - lo) * static_cast<float>(m_humanState >> 8) / 16777216.0f;
}

bool AutoplayBot::OnScreen(eng::Vector3 p) {
    const eng::Camera* cam = eng::Camera::Main();
    if (!cam) return true;
    const eng::Vector3 v = cam->WorldToViewportPoint(p);
    return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

void AutoplayBot::Start() {
    if (Human()) m_pauseIn = HumanRandom(HUMAN_PAUSE_GAP_MIN, HUMAN_PAUSE_GAP_MAX);
    m_subscriptions.Add(GameplayEvents::BlockReleasedEvent, eng::Bind(this, &AutoplayBot::OnBlockReleased));
}

void AutoplayBot::OnDestroy() {
    LiftFinger();
    m_subscriptions.Clear();
}

bool AutoplayBot::Ignored(eng::Vector3 p) const {
    for (const IgnoredSpot& spot : m_ignored)
        if (Flat(spot.at, p) < IGNORE_RADIUS) return true;
    return false;
}

PlayerMovementBase* AutoplayBot::Player() {
    if (!m_player) m_player = PlayerMovementBase::First();
    return m_player.Get();
}

void AutoplayBot::LiftFinger() {
    if (m_fingerDown) eng::InputInjector::Release(FINGER, m_fingerAt);
    m_fingerDown = false;
}

bool AutoplayBot::Tappable(const eng::Button* button) {
    return button && button->GetGameObject()->ActiveInHierarchy() && button->IsInteractable();
}

bool AutoplayBot::TapButton(eng::Button* button) {
    if (!Tappable(button)) return false;
    LiftFinger();
    m_fingerAt = ScreenCentre(button);
    eng::InputInjector::Press(FINGER, m_fingerAt);
    m_fingerDown = true;
    m_releaseNext = true;
    m_tapTimer = Human() ? HUMAN_TAP_INTERVAL : TAP_INTERVAL;
    return true;
}

eng::Button* AutoplayBot::VisibleButtonNamed(const char* name) {
    // The enabled controls only: the bot never walks every object.
    for (eng::Selectable* s : eng::Selectable::AllSelectables())
        if (s->GetGameObject()->Name() == name)
            if (auto* b = dynamic_cast<eng::Button*>(s); b && Tappable(b)) return b;
    return nullptr;
}

bool AutoplayBot::TapVisibleButtonNamed(const char* name) { return TapButton(VisibleButtonNamed(name)); }

namespace {
// The main thread's own CPU time where the system has it (a loaded machine's waits are not the
// bot's), else the clock.
double NowMs() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#else
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}
}  // namespace

void AutoplayBot::Update() {
    const double t0 = NowMs();
    Play();
    s_frameMs += NowMs() - t0;
}

void AutoplayBot::Play() {
    const float dt = eng::Time::DeltaTime();
    m_tapTimer -= dt;
    for (IgnoredSpot& spot : m_ignored) spot.timeLeft -= dt;
    m_ignored.erase(std::remove_if(m_ignored.begin(), m_ignored.end(),
                                   [](const IgnoredSpot& spot) { return spot.timeLeft <= 0.0f; }),
                    m_ignored.end());
    if (m_releaseNext) {  // the second half of a tap
        LiftFinger();
        m_releaseNext = false;
        return;
    }
    if (HandleRewardOffer(dt)) return;
    // The level's end: look at the screen a moment, as a person does, then tap on. The screen is
    // looked for as often as the bot thinks: a search of every object each frame would cost more
    // than the frame the bot is there to measure.
    m_screenTimer -= dt;
    if (m_screenTimer <= 0.0f) {
        // Often once everything is bought (the screen is coming), seldom before.
        int64_t cheapest = 0;
        m_screenTimer = CheapestUpgrade(m_rows, cheapest) ? WORLD_REFRESH : THINK_INTERVAL;
        m_nextButton = VisibleButtonNamed("NextLevelButton");
        // Between towns the start screen waits with its menu: play on.
        if (!m_nextButton) m_nextButton = VisibleButtonNamed("PlayButton");
    }
    eng::Button* next = m_nextButton.Get();
    if (Tappable(next)) {
        m_levelEndTime += dt;
        if (m_levelEndTime >= LEVEL_END_PAUSE && m_tapTimer <= 0.0f && TapButton(next)) {
            m_wardrobeDue = true;
            m_errandTime = 0.0f;
            m_nextButton.Reset();
            m_player.Reset();
            m_goal = Goal::NONE;
            m_levelEndTime = 0.0f;
            return;
        }
        LiftFinger();
        return;
    }
    m_levelEndTime = 0.0f;
    PlayerMovementBase* player = Player();
    // Under the loading splash or the stage fade the town is not in play yet: hands off, as a
    // player waits for the town to show.
    if (!player || FlowRequests::s_playHeld) {
        LiftFinger();
        return;
    }
    const States state = player->State();
    if (m_wardrobeDue && state != States::SHOPPING && state != States::VOMITING && HandleWardrobe(dt)) return;
    if (state == States::SHOPPING) {
        m_shopTime += dt;
        HandleShop();
        return;
    }
    m_shopTime = 0.0f;
    if (state == States::VOMITING) {  // stand in the skip until the belly is empty
        LiftFinger();
        m_goal = Goal::NONE;
        return;
    }
    if (Human()) {  // now and then the finger comes off the screen for a moment
        m_pauseIn -= dt;
        if (m_pauseIn <= 0.0f) {
            m_pauseLeft = HumanRandom(HUMAN_PAUSE_MIN, HUMAN_PAUSE_MAX);
            m_pauseIn = HumanRandom(HUMAN_PAUSE_GAP_MIN, HUMAN_PAUSE_GAP_MAX);
        }
        if (m_pauseLeft > 0.0f) {
            m_pauseLeft -= dt;
            LiftFinger();
            return;
        }
    }
    m_thinkTimer -= dt;
    // Between decisions the cubes of the buildings it looks at are listed ahead, a few a frame, so
    // that a decision seldom lists any itself.
    if (m_thinkTimer > 0.0f) Prelist();
    if (m_thinkTimer <= 0.0f) {
        m_thinkTimer = Human() ? HumanRandom(HUMAN_REACTION_MIN, HUMAN_REACTION_MAX) : THINK_INTERVAL;
        if (Human()) m_aimError = HumanRandom(-HUMAN_AIM_ERROR, HUMAN_AIM_ERROR);
        Think(player);
        if (std::getenv("ZD_AUTOPLAY_TRACE")) {
            const eng::Vector3 p = player->GetTransform()->Position();
            std::fprintf(stderr, "autoplay t=%.1f goal=%d target=(%.1f, %.1f) at=(%.1f, %.1f) state=%d carried=%d\n",
                         eng::Time::GameTimeAsDouble(), static_cast<int>(m_goal), m_target.x, m_target.z, p.x, p.z,
                         static_cast<int>(player->State()), player->CollectedGarbage());
        }
    }
    const eng::Vector3 at = player->GetTransform()->Position();
    if (!m_hasTarget) {
        LiftFinger();
        return;
    }
    // Progress: a release, a swallow, a payment, or getting nearer the target. A target that brings
    // none for a while is given up for a time when it is a block or a piece of rubble (one behind
    // rubble, one wedged in a corner), and the creature backs off before it goes on: the wall
    // destroyer breaks blocks on fresh contacts, not by pushing. On the way to the skip or the shop
    // it steps round what is in the way instead.
    const int64_t progress =
        MathHelper::SaturatingAdd(MathHelper::SaturatingAdd(player->CollectedGarbage(), m_releases), Cash());
    const float distance = Flat(m_target, at);
    if (progress != m_lastProgress || distance < m_bestDistance - 0.5f || Flat(m_target, m_lastTarget) > 1.0f) {
        m_lastProgress = progress;
        m_bestDistance = distance;
        m_lastTarget = m_target;
        m_sinceProgress = 0.0f;
    }
    m_sinceProgress += dt;
    if (m_sinceProgress >= GIVE_UP_TIME && m_backOffTimer <= 0.0f) {
        const bool travelling = m_goal == Goal::VOMIT || m_goal == Goal::SHOP;
        if (!travelling) m_ignored.push_back({m_target, IGNORE_TIME});
        m_detourSign = -m_detourSign;
        m_backOffTimer = travelling ? DETOUR_TIME : BACK_OFF_TIME;
        m_detouring = travelling;
        m_sinceProgress = 0.0f;
        m_bestDistance = distance;
        m_thinkTimer = m_backOffTimer;  // decide again afterwards
    }
    eng::Vector3 to = m_target;
    if (m_backOffTimer > 0.0f) {
        m_backOffTimer -= dt;
        const eng::Vector3 d = m_target - at;
        to = m_detouring ? at + eng::Vector3(-d.z, 0.0f, d.x) * m_detourSign - d * 0.3f : at - d;
    } else {
        to = AroundObstacles(at, to, dt);
    }
    Steer(at, to);
}

void AutoplayBot::RefreshWorld() {
    // What stays put in a town (its buildings, the shop's rows, the two zones) is looked up once,
    // not at every decision: each search walks every object of the scene.
    m_rows.clear();
    std::vector<ShopUpgradeComponent*> rows;
    ShopUpgradeComponent::Live(rows, true);
    m_rows.assign(rows.begin(), rows.end());
    m_buildings.clear();
    m_standing.clear();
    m_nearBuildings.clear();
    std::vector<Building*> buildings;
    Building::Live(buildings);
    m_buildings.assign(buildings.begin(), buildings.end());
    m_skip.found = m_shop.found = false;
    std::vector<eng::GameObject*> tagged;
    std::vector<eng::Collider*> colliders;
    for (Zone* zone : {&m_skip, &m_shop}) {
        tagged.clear();
        eng::GameObject::FindGameObjectsWithTag(zone == &m_skip ? TagsAndLayers::TAG_SKIP : TagsAndLayers::TAG_FACTORY,
                                                tagged);
        for (eng::GameObject* go : tagged) {
            colliders.clear();
            go->GetComponents(colliders);
            for (eng::Collider* c : colliders)
                if (!zone->found && c->IsTrigger()) FindZone(*zone, c);
        }
    }
}

void AutoplayBot::FindZone(Zone& zone, const eng::Collider* trigger) {
    zone.found = true;
    zone.at = trigger->GetTransform()->Position();
    // A zone lies in front of what it belongs to (the skip's box, the shop's counter), the nearest
    // fixed collider: the way out of the zone away from it is the zone's front.
    zone.out = eng::Vector3();
    std::vector<eng::Collider*> near;
    eng::Physics::OverlapSphere(zone.at, APPROACH_LOOK, near, eng::Physics::ALL_LAYERS,
                                eng::QueryTriggerInteraction::Ignore);
    static const int ground = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_GROUND);
    float best = std::numeric_limits<float>::max();
    eng::Vector3 owner;
    for (const eng::Collider* c : near) {
        if (c->AttachedRigidbody() || c->GetGameObject()->Layer() == ground) continue;
        const eng::Vector3 centre = c->GetBounds().center;
        const float d = Flat(centre, zone.at);
        if (d < best) best = d, owner = centre;
    }
    if (best > 1e30f) return;
    eng::Vector3 out = zone.at - owner;
    out.y = 0.0f;
    if (out.Magnitude() >= 1e-3f) zone.out = out.Normalized();
}

bool AutoplayBot::HeadFor(Zone& zone, Goal goal, eng::Vector3 at) {
    if (!zone.found) return false;
    // Entering the zone is what opens it (the shop, vomiting): a creature still standing in it from
    // the last visit steps out first and comes back in.
    const float d = Flat(zone.at, at);
    if (d < REENTER_NEAR) zone.leaving = true;
    if (zone.leaving && d > REENTER_FAR) zone.leaving = false;
    m_goal = goal;
    m_target = zone.leaving ? zone.at + eng::Vector3(0.0f, 0.0f, -REENTER_FAR - 2.0f) : Approach(zone, at);
    m_hasTarget = true;
    return true;
}

void AutoplayBot::Think(PlayerMovementBase* player) {
    // A town's buildings, rows and zones are all there once it is loaded and none is added later:
    // they are looked up again only for a new creature (a new town), or while some are missing.
    m_worldTimer -= THINK_INTERVAL;
    const auto none = [](const auto& refs) {
        return std::none_of(refs.begin(), refs.end(), [](const auto& r) { return static_cast<bool>(r); });
    };
    const bool incomplete = none(m_rows) || none(m_buildings) || !m_skip.found || !m_shop.found;
    if (m_worldOf.Get() != player || (incomplete && m_worldTimer <= 0.0f)) {
        m_worldTimer = WORLD_REFRESH;
        m_worldOf = player;
        RefreshWorld();
    }
    const eng::Vector3 at = player->GetTransform()->Position();
    const int carried = player->CollectedGarbage();
    const int64_t cash = Cash();
    int64_t cheapest = 0;
    if (!CheapestUpgrade(m_rows, cheapest)) {  // everything bought: the level is complete
        m_hasTarget = false;
        m_goal = Goal::NONE;
        return;
    }
    if (cash >= cheapest && HeadFor(m_shop, Goal::SHOP, at)) return;
    // Nearest rubble lying on the ground, and the nearest building still standing.
    float bestRubble = std::numeric_limits<float>::max();
    eng::Vector3 rubbleAt;
    // Released blocks live under the block manager, so its children are all the rubble there is.
    const int dead = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
    const eng::Transform* loose = BlockManager::Instance() ? BlockManager::Instance()->GetTransform() : nullptr;
    for (int i = 0, n = loose ? loose->ChildCount() : 0; i < n; ++i) {
        const Rubble* r = loose->GetChild(i)->GetGameObject()->GetComponent<Rubble>();
        if (!r || r->IsCollected() || r->GetGameObject()->Layer() != dead) continue;
        // A piece keeps its cube's pivot, which can be metres from the piece: its collider says
        // where it lies.
        const eng::Collider* collider = r->GetGameObject()->GetComponent<eng::Collider>();
        const eng::Vector3 p = collider ? collider->GetBounds().center : r->GetTransform()->Position();
        const float d = Flat(p, at);
        if (d < bestRubble && !Ignored(p) && (!Human() || OnScreen(p))) bestRubble = d, rubbleAt = p;
    }
    float bestBuilding = std::numeric_limits<float>::max();
    eng::Vector3 buildingAt;
    // The nearest block still standing within reach, in the nearest few buildings: not a building's
    // middle, where the creature would stand in an empty room once through the front wall.
    std::vector<std::pair<float, Building*>> byDistance;
    for (const eng::Ref<Building>& ref : m_buildings)
        if (Building* b = ref.Get(); b && !b->HasBeenDestroyed() && !b->cubeSlicers().empty())
            byDistance.emplace_back(Flat(b->GetTransform()->Position(), at), b);
    std::sort(byDistance.begin(), byDistance.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    m_nearBuildings.clear();
    for (size_t k = 0; k < byDistance.size() && k < BUILDINGS_LOOKED_AT; ++k) m_nearBuildings.emplace_back(byDistance[k].second);
    const float reach = REACH_HEIGHT * player->GetTransform()->LocalScale().y;
    // Listing a cube's blocks costs a look at each: a decision lists at most LIST_BUDGET of them.
    int listBudget = LIST_BUDGET;
    for (size_t k = 0; k < byDistance.size() && k < BUILDINGS_LOOKED_AT && bestBuilding > 1e30f; ++k) {
        for (const eng::Ref<CubeSlicer>& ref : byDistance[k].second->cubeSlicers()) {
            const CubeSlicer* cube = ref.Get();
            if (!cube) continue;
            const std::vector<StandingBlock>* listed = StandingBlocks(cube, listBudget);
            if (!listed) continue;  // listed at a later decision: this one has done its share
            for (const StandingBlock& s : *listed) {
                const Block* block = s.block.Get();
                if (!block || block->Released()) continue;
                // One glued under a block that was knocked loose goes with it: only blocks still
                // held by a kinematic body stand in the wall (and those do not move).
                const eng::Collider* collider = s.collider.Get();
                if (!collider) continue;
                const eng::Rigidbody* body = collider->AttachedRigidbody();
                if (!body || !body->IsKinematic()) continue;
                const float d = Flat(s.at, at);
                if (d < bestBuilding && s.at.y < reach && !Ignored(s.at) && (!Human() || OnScreen(s.at)))
                    bestBuilding = d, buildingAt = s.at;
            }
        }
    }
    // A person sees no wall from where it stands: it follows the arrow to the nearest building.
    if (Human() && bestBuilding > 1e30f && !byDistance.empty()) {
        bestBuilding = byDistance.front().first;
        buildingAt = byDistance.front().second->GetTransform()->Position();
    }
    const bool rubbleNear = bestRubble < RUBBLE_REACH || (bestRubble < 1e30f && bestBuilding > 1e30f);
    const int64_t needed = MathHelper::SaturatingSubtract(cheapest, cash);
    const bool haulPays = carried >= (Human() ? HUMAN_MIN_HAUL : MIN_HAUL) && carried >= needed;
    const bool nothingLeft = !rubbleNear && bestBuilding > 1e30f;
    if (carried > 0 && (haulPays || carried >= MAX_HAUL || (nothingLeft && carried >= needed) ||
                        (nothingLeft && bestRubble > 1e30f)) &&
        HeadFor(m_skip, Goal::VOMIT, at))
        return;
    if (rubbleNear) {
        m_goal = Goal::COLLECT;
        m_target = rubbleAt;
        m_hasTarget = true;
    } else if (bestBuilding < 1e30f) {
        m_goal = Goal::SMASH;
        m_target = buildingAt;
        m_hasTarget = true;
    } else {
        m_goal = Goal::NONE;
        m_hasTarget = false;
    }
}

void AutoplayBot::Prelist() {
    int budget = PRELIST_BUDGET;
    for (const eng::Ref<Building>& ref : m_nearBuildings) {
        const Building* b = ref.Get();
        if (!b) continue;
        for (const eng::Ref<CubeSlicer>& c : b->cubeSlicers()) {
            const CubeSlicer* cube = c.Get();
            // A cube still being cut is read afresh at each decision anyway.
            if (!cube || !cube->Finished()) continue;
            auto it = m_standing.find(cube);
            if (it != m_standing.end() && it->second.cube.Get() == cube && it->second.complete) continue;
            StandingBlocks(cube, budget);
            if (budget <= 0) return;
        }
    }
}

const std::vector<AutoplayBot::StandingBlock>* AutoplayBot::StandingBlocks(const CubeSlicer* cube, int& budget) {
    // A cube whose cutting is over keeps its blocks where they are until they are knocked loose:
    // they are listed once, with where each lies (a piece keeps its cube's pivot, so where it is is
    // where its collider is), instead of at every decision. A cube still being cut is read afresh.
    auto it = m_standing.find(cube);
    if (it != m_standing.end() && it->second.cube.Get() == cube && it->second.complete) return &it->second.blocks;
    if (budget <= 0) return nullptr;
    CubeBlocks& entry = m_standing[cube];
    entry.cube = cube;
    entry.complete = cube->Finished();
    entry.blocks.clear();
    static std::vector<Block*> blocks;
    blocks.clear();
    cube->GetGameObject()->GetComponentsInChildren(blocks);
    for (Block* block : blocks) {
        if (block->Released()) continue;
        eng::Collider* collider = block->GetGameObject()->GetComponent<eng::Collider>();
        if (!collider) continue;
        entry.blocks.push_back({block, collider, collider->GetBounds().center});
    }
    budget -= static_cast<int>(blocks.size());
    return &entry.blocks;
}

eng::Vector3 AutoplayBot::Approach(const Zone& zone, eng::Vector3 at) const {
    // From behind the zone the creature first walks to a point out in front of it, so that it goes
    // round what the zone belongs to rather than into the pocket between the two; from in front,
    // the way to the zone is clear.
    if (zone.out.Magnitude() < 1e-3f) return zone.at;
    eng::Vector3 from = at - zone.at;
    from.y = 0.0f;
    return eng::Vector3::Dot(from, zone.out) < 0.0f ? zone.at + zone.out * APPROACH_OUT : zone.at;
}

eng::Vector3 AutoplayBot::AroundObstacles(eng::Vector3 at, eng::Vector3 to, float dt) {
    // Walls and props give way to the creature; what does not (a body-less collider: the shop's
    // walls, the skip, the town's edge) is walked round along its side, as a person steers: once
    // something is in the way the creature keeps to one side of it until the way is clear.
    eng::Vector3 d = to - at;
    d.y = 0.0f;
    const float length = d.Magnitude();
    if (length < 0.5f) {
        m_followTimer = 0.0f;
        return to;
    }
    d = d * (1.0f / length);
    static const uint32_t mask = ~eng::LayerMask::GetMask({TagsAndLayers::LAYER_GROUND, TagsAndLayers::LAYER_WATER,
                                                          TagsAndLayers::LAYER_BLOCK, TagsAndLayers::LAYER_DEADBLOCK,
                                                          TagsAndLayers::LAYER_COLLECTABLES,
                                                          TagsAndLayers::LAYER_COLLECTABLES_SENSOR,
                                                          TagsAndLayers::LAYER_WALL_DESTROYER}).value;
    const float scale = Player() ? Player()->GetTransform()->LocalScale().y : 1.0f;
    eng::RaycastHit hit;
    const float radius = 0.8f * scale;
    // What stands just behind the target (the skip behind its zone) is not in the way to it.
    const bool blocked = eng::Physics::SphereCast(at + eng::Vector3(0.0f, scale, 0.0f), radius, d, hit,
                                                  std::min(length, LOOK_AHEAD), mask,
                                                  eng::QueryTriggerInteraction::Ignore) &&
                         !hit.rigidbody && hit.distance + radius < length;
    if (!blocked) {
        // Past the obstacle: a little further along its side, so as not to clip its corner.
        if (m_followTimer <= 0.0f) m_followedFor = 0.0f;
        if (m_followTimer > 0.0f) {
            m_followTimer -= dt;
            return at + m_followDirection * LOOK_AHEAD;
        }
        return to;
    }
    eng::Vector3 n = hit.normal;
    n.y = 0.0f;
    if (n.Magnitude() < 1e-3f) return to;
    n = n.Normalized();
    eng::Vector3 side(-n.z, 0.0f, n.x);
    if (m_followTimer <= 0.0f) {  // a new obstacle: take the side nearer the way to go
        const float along = eng::Vector3::Dot(side, d);
        m_followSign = along < -0.05f || (std::fabs(along) <= 0.05f && m_detourSign < 0.0f) ? -1.0f : 1.0f;
    }
    m_followDirection = (side * m_followSign + n * 0.25f).Normalized();
    m_followTimer = FOLLOW_TIME;
    // Going round is progress, for a while: a target that cannot be reached round the obstacle
    // (rubble in a corner behind the shop) is given up like any other.
    m_followedFor += dt;
    if (m_followedFor < FOLLOW_LIMIT) m_sinceProgress = 0.0f;
    return at + m_followDirection * LOOK_AHEAD;
}

void AutoplayBot::Steer(eng::Vector3 from, eng::Vector3 to) {
    eng::Vector3 d = to - from;
    d.y = 0.0f;
    const float length = d.Magnitude();
    const float w = static_cast<float>(eng::Screen::Width() > 0 ? eng::Screen::Width() : 1);
    const float h = static_cast<float>(eng::Screen::Height() > 0 ? eng::Screen::Height() : 1);
    const eng::Vector2 anchor(ANCHOR_X * w, ANCHOR_Y * h);
    if (!m_fingerDown) {
        m_fingerAt = anchor;
        eng::InputInjector::Press(FINGER, anchor);
        m_fingerDown = true;
        return;
    }
    // A person's thumb points a little off the way it means.
    if (Human() && length > 1e-3f) {
        const float a = m_aimError * eng::Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
        d = eng::Vector3(d.x * c - d.z * s, 0.0f, d.x * s + d.z * c);
    }
    // The stick maps its x to the world's x and its y to the world's z.
    const eng::Vector2 push = length > 1e-3f ? eng::Vector2(d.x / length, d.z / length) * (PUSH * w) : eng::Vector2();
    // The stick's anchor trails a finger pushed past its reach; keep the finger where the stick
    // still has it, near the anchor it was pressed at.
    m_fingerAt = anchor + push;
    eng::InputInjector::Move(FINGER, m_fingerAt);
}

void AutoplayBot::HandleShop() {
    LiftFinger();
    m_hasTarget = false;
    // The walk to the counter and the turn (and a person reads the rows first).
    if (m_tapTimer > 0.0f || m_shopTime < (Human() ? HUMAN_SHOP_READ : 2.0f)) return;
    const int64_t cash = Cash();
    ShopUpgradeComponent* best = nullptr;
    int64_t bestCost = 0;
    for (const eng::Ref<ShopUpgradeComponent>& ref : m_rows) {
        ShopUpgradeComponent* row = ref.Get();
        if (!row || !row->GetGameObject()->ActiveInHierarchy()) continue;
        int64_t cost = 0;
        float progress = 0.0f;
        if (!row->NextPrice(cost, progress) || Maxed(progress) || cost > cash) continue;
        if (!best || cost < bestCost) best = row, bestCost = cost;
    }
    if (best && TapButton(best->m_buyButton.Get())) return;
    TapVisibleButtonNamed("CloseButton");
}

bool AutoplayBot::HandleRewardOffer(float dt) {
    if (!ZDGameplay::PopUpProgressReward::IsShowing()) {
        m_errandTime = m_wardrobeDue ? m_errandTime : 0.0f;
        return false;
    }
    LiftFinger();
    m_errandTime += dt;
    // The bar fills for a moment first; the button shows once it is full.
    if (m_errandTime >= 2.0f && m_tapTimer <= 0.0f) TapVisibleButtonNamed("ClaimButton");
    return true;
}

bool AutoplayBot::HandleWardrobe(float dt) {
    using ZDGameplay::ObjectCustomisationScreen;
    using ZDGameplay::ObjectCustomisationUIItem;
    static const char* const TABS[] = {"Tab_hats", "Tab_spikes", "Tab_extras"};
    m_errandTime += dt;
    LiftFinger();
    if (m_errandTime < 1.5f || m_tapTimer > 0.0f) return true;  // the town comes in first
    // The wardrobe is a screen on the stack: a look at the few screens, not at every object.
    ObjectCustomisationScreen* wardrobe = nullptr;
    if (ZDUserInterface::ScreenManager::Exist())
        for (ZDUserInterface::Screen* screen : ZDUserInterface::ScreenManager::Instance()->GetScreenStack())
            if (auto* w = dynamic_cast<ObjectCustomisationScreen*>(screen)) wardrobe = w;
    if (!wardrobe) {
        if (m_wardrobeStep == 0 && TapVisibleButtonNamed("WardrobeButton")) return true;
        // Closed again (or no button in this build): the errand is over.
        m_wardrobeDue = m_wardrobeStep == 0 && m_errandTime < 10.0f;
        if (!m_wardrobeDue) m_wardrobeStep = 0;
        return m_wardrobeDue;
    }
    if (m_wardrobeStep == 0) m_wardrobeStep = 1, m_wardrobeTab = 0;
    if (m_wardrobeStep == 1) {
        // The cheapest item the coins pay on this tab, else one a video pays for.
        ObjectCustomisationUIItem* pick = nullptr;
        bool video = false;
        for (ObjectCustomisationUIItem* item : wardrobe->Buttons()) {
            const int price = item->Data() ? item->Data()->price : 0;
            if (item->State() == ObjectCustomisationUIItem::HIGHLIGHTED_AVAILABLE &&
                (!pick || video || price < pick->Data()->price))
                pick = item, video = false;
            else if (item->State() == ObjectCustomisationUIItem::RV_LOCKED && !pick)
                pick = item, video = true;
        }
        if (pick && TapButton(video ? pick->m_videoRewardButton.Get() : pick->m_mainButton.Get())) {
            m_wardrobeStep = 2;
            return true;
        }
        if (m_wardrobeTab < 3 && TapVisibleButtonNamed(TABS[m_wardrobeTab++])) return true;
        m_wardrobeStep = 2;
    }
    TapVisibleButtonNamed("WardrobeBack");
    return true;
}

ZD_REGISTER_TYPE(AutoplayBot);
