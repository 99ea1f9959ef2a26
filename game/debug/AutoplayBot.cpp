#include "game/debug/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/base/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/flow/GameManager.h"
#include "game/destruction/Block.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/Rubble.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/player/PlayerMovementBase.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "game/util/TagsAndLayers.h"

namespace {
eng::Ref<Block> g_dbgBlock;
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

/// The next cost and progress of a shop row. A row of a panel never opened has not read its
/// costs yet: the configuration has them. False when there is no price.
bool RowPrice(const ShopUpgradeComponent* row, int64_t& cost, float& progress) {
    progress = row->Progress();
    cost = row->CurrentCost();
    if (!row->m_costs.empty()) return true;
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) return false;
    const auto& costs = config->CostsOf(row->m_upgradeType);
    if (costs.empty()) return false;
    progress = config->ProgressOf(row->m_upgradeType);
    const int level = std::max(0, static_cast<int>(progress * ShopUpgradeComponent::MULTIPLIER_OFFSET));
    cost = costs[std::min(static_cast<size_t>(level), costs.size() - 1)];
    return true;
}

bool Maxed(float progress) { return progress >= ShopUpgradeComponent::MAX_UPGRADE_AMOUNT - 1e-4f; }

/// The cheapest next purchase over the rows that are not at their cap; false when all are.
bool CheapestUpgrade(int64_t& cheapest) {
    std::vector<ShopUpgradeComponent*> rows;
    eng::GameObject::FindObjectsOfType(rows, true);
    bool any = false;
    cheapest = std::numeric_limits<int64_t>::max();
    for (const ShopUpgradeComponent* row : rows) {
        int64_t cost = 0;
        float progress = 0.0f;
        if (!RowPrice(row, cost, progress) || Maxed(progress)) continue;
        any = true;
        cheapest = std::min(cheapest, cost);
    }
    return any;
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

void AutoplayBot::OnDestroy() { LiftFinger(); }

PlayerMovementBase* AutoplayBot::Player() {
    if (!m_player) m_player = eng::GameObject::FindObjectOfType<PlayerMovementBase>();
    return m_player.Get();
}

void AutoplayBot::LiftFinger() {
    if (m_fingerDown) eng::InputInjector::Release(FINGER, m_fingerAt);
    m_fingerDown = false;
}

bool AutoplayBot::TapButton(eng::Button* button) {
    if (!button || !button->GetGameObject()->ActiveInHierarchy() || !button->IsInteractable()) return false;
    LiftFinger();
    m_fingerAt = ScreenCentre(button);
    eng::InputInjector::Press(FINGER, m_fingerAt);
    m_fingerDown = true;
    m_releaseNext = true;
    m_tapTimer = TAP_INTERVAL;
    return true;
}

bool AutoplayBot::TapVisibleButtonNamed(const char* name) {
    std::vector<eng::Button*> buttons;
    eng::GameObject::FindObjectsOfType(buttons);
    for (eng::Button* b : buttons)
        if (b->GetGameObject()->Name() == name && TapButton(b)) return true;
    return false;
}

void AutoplayBot::Update() {
    const float dt = eng::Time::DeltaTime();
    m_tapTimer -= dt;
    if (m_releaseNext) {  // the second half of a tap
        LiftFinger();
        m_releaseNext = false;
        return;
    }
    if (m_tapTimer <= 0.0f && TapVisibleButtonNamed("NextLevelButton")) {
        m_player.Reset();
        m_goal = Goal::NONE;
        return;
    }
    PlayerMovementBase* player = Player();
    if (!player) {
        LiftFinger();
        return;
    }
    const States state = player->State();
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
    m_thinkTimer -= dt;
    if (m_thinkTimer <= 0.0f) {
        m_thinkTimer = THINK_INTERVAL;
        Think(player);
        static int n = 0;
        if (++n % 20 == 0) {
            eng::Vector3 p = player->GetTransform()->Position();
            std::vector<Block*> allBlocks;
            eng::GameObject::FindObjectsOfType(allBlocks);
            std::vector<CubeSlicer*> cubes;
            eng::GameObject::FindObjectsOfType(cubes);
            if (Block* b = g_dbgBlock.Get()) {
                std::string chain;
                for (eng::Transform* t = b->GetTransform(); t; t = t->Parent()) chain += t->GetGameObject()->Name() + "<";
                const eng::Collider* c = b->GetGameObject()->GetComponent<eng::Collider>();
                std::fprintf(stderr, "BOT target %s layer=%d active=%d colEnabled=%d trigger=%d kin=%d bounds=(%.1f,%.1f,%.1f) size=(%.1f,%.1f,%.1f)\n", chain.c_str(), b->GetGameObject()->Layer(),
                    b->GetGameObject()->ActiveInHierarchy(), c ? int(c->Enabled()) : -1, c ? c->IsTrigger() : -1,
                    c && c->AttachedRigidbody() ? c->AttachedRigidbody()->IsKinematic() : -1,
                    c->GetBounds().center.x, c->GetBounds().center.y, c->GetBounds().center.z, c->GetBounds().Size().x, c->GetBounds().Size().y, c->GetBounds().Size().z);
            }
            std::fprintf(stderr, "BOT blocks=%zu cubes=%zu vel=%.1f\n", allBlocks.size(), cubes.size(),
                         player->GetGameObject()->GetComponent<eng::Rigidbody>()->Velocity().Magnitude());
            std::fprintf(stderr, "BOT t=%.0f goal=%d target=(%.1f,%.1f) at=(%.1f,%.1f) state=%d carried=%d cash=%lld\n",
                         eng::Time::GameTimeAsDouble(), int(m_goal), m_target.x, m_target.z, p.x, p.z, int(player->State()),
                         player->CollectedGarbage(), (long long)Cash());
        }
    }
    const eng::Vector3 at = player->GetTransform()->Position();
    if (!m_hasTarget) {
        LiftFinger();
        return;
    }
    // Stuck: the finger pushes but the creature has hardly moved for a while (a prop, a corner).
    m_stuckTimer += dt;
    if (m_stuckTimer >= 1.5f) {
        if (Flat(at, m_lastCheckPosition) < 0.4f && m_sidestepTimer <= 0.0f) {
            m_sidestepTimer = SIDESTEP_TIME;
            m_sidestepSign = -m_sidestepSign;
        }
        m_lastCheckPosition = at;
        m_stuckTimer = 0.0f;
    }
    eng::Vector3 to = m_target;
    if (m_sidestepTimer > 0.0f) {
        m_sidestepTimer -= dt;
        const eng::Vector3 d = m_target - at;
        to = at + eng::Vector3(-d.z, 0.0f, d.x) * m_sidestepSign;
    }
    Steer(at, to);
}

void AutoplayBot::Think(PlayerMovementBase* player) {
    const eng::Vector3 at = player->GetTransform()->Position();
    const int carried = player->CollectedGarbage();
    const int64_t cash = Cash();
    int64_t cheapest = 0;
    if (!CheapestUpgrade(cheapest)) {  // everything bought: the level is complete
        m_hasTarget = false;
        m_goal = Goal::NONE;
        return;
    }
    bool found = false;
    if (cash >= cheapest) {
        eng::Vector3 shop = TaggedPosition(TagsAndLayers::TAG_FACTORY, found);
        if (found) {
            m_goal = Goal::SHOP;
            m_target = shop;
            m_hasTarget = true;
            return;
        }
    }
    // Nearest rubble lying on the ground, and the nearest building still standing.
    float bestRubble = std::numeric_limits<float>::max();
    eng::Vector3 rubbleAt;
    std::vector<Rubble*> rubble;
    eng::GameObject::FindObjectsOfType(rubble);
    const int dead = eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
    for (Rubble* r : rubble) {
        if (r->IsCollected() || r->GetGameObject()->Layer() != dead) continue;
        const eng::Vector3 p = r->GetTransform()->Position();
        const float d = Flat(p, at);
        if (d < bestRubble) bestRubble = d, rubbleAt = p;
    }
    float bestBuilding = std::numeric_limits<float>::max();
    eng::Vector3 buildingAt;
    std::vector<Building*> buildings;
    eng::GameObject::FindObjectsOfType(buildings);
    Building* nearest = nullptr;
    for (Building* b : buildings) {
        if (b->HasBeenDestroyed() || b->cubeSlicers().empty()) continue;
        const float d = Flat(b->GetTransform()->Position(), at);
        if (d < bestBuilding) bestBuilding = d, nearest = b;
    }
    // Walk at the nearest block still standing in that building, not at its middle: once through
    // the front wall the creature would stand in an empty room.
    if (nearest) {
        buildingAt = nearest->GetTransform()->Position();
        float bestBlock = std::numeric_limits<float>::max();
        for (const eng::Ref<CubeSlicer>& ref : nearest->cubeSlicers()) {
            const CubeSlicer* cube = ref.Get();
            if (!cube) continue;
            static std::vector<Block*> blocks;
            blocks.clear();
            cube->GetGameObject()->GetComponentsInChildren(blocks);
            for (const Block* block : blocks) {
                if (block->Released()) continue;
                // A piece keeps its cube's pivot: where it is is where its collider is.
                const eng::Collider* collider = block->GetGameObject()->GetComponent<eng::Collider>();
                if (!collider) continue;
                // A block glued under one that was knocked loose goes with it: only blocks still
                // held by a kinematic body stand in the wall.
                const eng::Rigidbody* body = collider->AttachedRigidbody();
                if (!body || !body->IsKinematic()) continue;
                const eng::Vector3 p = collider->GetBounds().center;
                const float d = Flat(p, at);
                if (d < bestBlock && p.y < 3.0f) bestBlock = d, buildingAt = p, g_dbgBlock = const_cast<Block*>(block);
            }
        }
    }
    const bool rubbleNear = bestRubble < RUBBLE_REACH || (bestRubble < 1e30f && bestBuilding > 1e30f);
    const int64_t needed = cheapest - cash;
    const bool haulPays = carried >= MIN_HAUL && carried >= needed;
    const bool nothingLeft = !rubbleNear && bestBuilding > 1e30f;
    if (carried > 0 && (haulPays || carried >= MAX_HAUL || (nothingLeft && carried >= needed) ||
                        (nothingLeft && bestRubble > 1e30f))) {
        eng::Vector3 skip = TaggedPosition(TagsAndLayers::TAG_SKIP, found);
        if (found) {
            m_goal = Goal::VOMIT;
            m_target = skip;
            m_hasTarget = true;
            return;
        }
    }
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

eng::Vector3 AutoplayBot::TaggedPosition(const char* tag, bool& found) {
    std::vector<eng::Collider*> colliders;
    eng::GameObject::FindObjectsOfType(colliders);
    for (eng::Collider* c : colliders)
        if (c->IsTrigger() && c->GetGameObject()->CompareTag(tag)) {
            found = true;
            return c->GetTransform()->Position();
        }
    found = false;
    return {};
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
    if (m_tapTimer > 0.0f || m_shopTime < 2.0f) return;  // the walk to the counter and the turn
    std::vector<ShopUpgradeComponent*> rows;
    eng::GameObject::FindObjectsOfType(rows);
    const int64_t cash = Cash();
    ShopUpgradeComponent* best = nullptr;
    int64_t bestCost = 0;
    for (ShopUpgradeComponent* row : rows) {
        int64_t cost = 0;
        float progress = 0.0f;
        if (!RowPrice(row, cost, progress) || Maxed(progress) || cost > cash) continue;
        if (!best || cost < bestCost) best = row, bestCost = cost;
    }
    if (best && TapButton(best->m_buyButton.Get())) return;
    TapVisibleButtonNamed("CloseButton");
}

ZD_REGISTER_TYPE(AutoplayBot);
