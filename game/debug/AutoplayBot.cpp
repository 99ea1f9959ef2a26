#include "game/debug/AutoplayBot.h"

#include <cmath>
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
#include "game/destruction/Building.h"
#include "game/destruction/Rubble.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/player/PlayerMovementBase.h"
#include "engine/physics/PhysicsLayers.h"
#include "game/util/TagsAndLayers.h"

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

/// The cheapest next purchase over the rows that are not at their cap; false when all are.
bool CheapestUpgrade(int64_t& cost) {
    std::vector<ShopUpgradeComponent*> rows;
    eng::GameObject::FindObjectsOfType(rows, true);
    bool any = false;
    cost = std::numeric_limits<int64_t>::max();
    for (ShopUpgradeComponent* row : rows) {
        if (row->Progress() >= ShopUpgradeComponent::MAX_UPGRADE_AMOUNT - 1e-4f) continue;
        any = true;
        if (row->CurrentCost() < cost) cost = row->CurrentCost();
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
    for (Building* b : buildings) {
        if (b->HasBeenDestroyed() || b->cubeSlicers().empty()) continue;
        const eng::Vector3 p = b->GetTransform()->Position();
        const float d = Flat(p, at);
        if (d < bestBuilding) bestBuilding = d, buildingAt = p;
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
    for (ShopUpgradeComponent* row : rows) {
        if (row->Progress() >= ShopUpgradeComponent::MAX_UPGRADE_AMOUNT - 1e-4f) continue;
        if (row->CurrentCost() > cash) continue;
        if (!best || row->CurrentCost() < best->CurrentCost()) best = row;
    }
    if (best && TapButton(best->m_buyButton.Get())) return;
    TapVisibleButtonNamed("CloseButton");
}

ZD_REGISTER_TYPE(AutoplayBot);
