/*
 * Start finds the building above this object and runs one watching task, which polls it until it
 * is destroyed or gone. Each look weighs the block count and the player's position against the
 * pieces that are still kinematic, and Drop hands a piece to physics by clearing that flag. The
 * flag is what tells a hanging piece from a loose one, so a dropped piece is passed over on later
 * looks. FallAway then runs separately for each dropped piece and removes it.
 */
#include "game/destruction/BuildingDecoration.h"

#include <algorithm>
#include <vector>

#include "engine/base/Time.h"
#include "engine/content/LayerMask.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/Building.h"
#include "game/player/PlayerManager.h"
#include "game/util/TagsAndLayers.h"

void BuildingDecoration::Start() {
    m_building = GetGameObject()->GetComponentInParent<Building>(true);
    if (m_building) StartTask(WatchBuilding());
}

// The match is on the exact name: a piece called "Window2" would count as part of the roof.
bool BuildingDecoration::HangsOnWall(const eng::GameObject* piece) {
    return piece->Name() == "Window" || piece->Name() == "Door";
}

bool BuildingDecoration::HeldByWall(eng::GameObject* piece) {
    static const uint32_t blocks = eng::LayerMask::GetMask({TagsAndLayers::LAYER_BLOCK}).value;
    // Static so that its storage is reused; the contents belong to the current call.
    static std::vector<eng::Collider*> near;
    const eng::Collider* own = piece->GetComponent<eng::Collider>();
    // The middle of the bounds is preferred because a piece's pivot may lie at its edge.
    const eng::Vector3 at = own ? own->GetBounds().center : piece->GetTransform()->Position();
    eng::Physics::OverlapSphere(at, WALL_HOLD, near, blocks, eng::QueryTriggerInteraction::Ignore);
    return std::any_of(near.begin(), near.end(), [](const eng::Collider* c) {
        const eng::Rigidbody* rb = c->AttachedRigidbody();
        // A wall block that has come loose is no longer kinematic, so it holds nothing even when
        // it lies close by.
        return rb && rb->IsKinematic() && c->CompareTag(TagsAndLayers::TAG_WALL);
    });
}

void BuildingDecoration::Drop(eng::GameObject* piece) {
    auto* rb = piece->GetComponent<eng::Rigidbody>();
    if (!rb || !rb->IsKinematic()) return;  // already fallen, or knocked loose by the creature
    rb->SetIsKinematic(false);
    ++m_fallen;
    StartTask(FallAway(eng::Ref<eng::GameObject>(piece)));
}

eng::FrameTask BuildingDecoration::FallAway(eng::Ref<eng::GameObject> piece) {
    co_await eng::WaitSeconds(FALLEN_TIME);
    eng::GameObject* go = piece.Get();
    if (!go) co_return;
    // Every step scales from this stored size, so the shrinking does not compound: halfway through
    // SHRINK_TIME the piece has half its size.
    const eng::Vector3 full = go->GetTransform()->LocalScale();
    for (float t = 0.0f; t < SHRINK_TIME; t += eng::Time::DeltaTime()) {
        go = piece.Get();
        if (!go) co_return;
        go->GetTransform()->SetLocalScale(full * (1.0f - t / SHRINK_TIME));
        co_await eng::NextFrame();
    }
    // Looked up again because the piece may have gone during the last wait.
    if ((go = piece.Get())) eng::Object::Destroy(go);
}

eng::FrameTask BuildingDecoration::WatchBuilding() {
    // A few decorations per building: a look four times a second costs nothing worth an event.
    std::vector<eng::Rigidbody*> pieces;
    while (Building* b = m_building.Get()) {
        if (b->HasBeenDestroyed()) {
            GetGameObject()->SetActive(false);
            co_return;
        }
        if (b->TakenDamage()) {
            const int start = b->StartingBlocks();
            // With 100 starting blocks the roof stays at 80 and falls at 79. A building that
            // started with none cannot lose its roof this way.
            bool roofFalls = start > 0 && static_cast<float>(b->GetNumberOfBlocks()) < ROOF_HOLD * start;
            pieces.clear();
            GetGameObject()->GetComponentsInChildren(pieces);
            // A creature that has broken in brings the roof down: under it, the player would see
            // nothing but the roof.
            const PlayerManager* players = PlayerManager::Instance();
            const eng::Transform* player = players ? players->GetPlayerTransform() : nullptr;
            // This pass only decides; dropping waits for the next one, so pieces listed before the
            // one above the player fall too.
            for (const eng::Rigidbody* rb : pieces) {
                if (roofFalls || !player || !rb->IsKinematic() || HangsOnWall(rb->GetGameObject())) continue;
                const eng::Collider* c = rb->GetGameObject()->GetComponent<eng::Collider>();
                const eng::Vector3 p = player->Position();
                // The height is taken from the piece itself, so this asks whether the player is
                // under or over it, at whatever distance.
                if (c && c->GetBounds().Contains(eng::Vector3(p.x, c->GetBounds().center.y, p.z))) roofFalls = true;
            }
            for (eng::Rigidbody* rb : pieces) {
                if (!rb->IsKinematic()) continue;
                eng::GameObject* piece = rb->GetGameObject();
                if (HangsOnWall(piece) ? !HeldByWall(piece) : roofFalls) Drop(piece);
            }
        }
        co_await eng::WaitSeconds(CHECK_INTERVAL);
    }
}

ZD_REGISTER_TYPE(BuildingDecoration);
