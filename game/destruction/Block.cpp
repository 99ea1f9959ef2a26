#include "game/destruction/Block.h"

#include <unordered_map>

#include "engine/base/Random.h"
#include "engine/content/LayerMask.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/base/Time.h"
#include "engine/slicing/Slicer.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Zandro.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/ImpactPool.h"
#include "game/destruction/Rubble.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "game/util/TagsAndLayers.h"

namespace {

int LayerOf(const char* name) { return eng::LayerMask::NameToLayer(name); }

uint32_t BlockMask() {
    int layer = LayerOf(TagsAndLayers::LAYER_BLOCK);
    return layer >= 0 ? (1u << layer) : 0u;
}

// Contacts arrive by the hundred while rubble falls: the layers they are checked against are looked
// up once.
struct ContactLayers {
    int ground = LayerOf(TagsAndLayers::LAYER_GROUND);
    int water = LayerOf(TagsAndLayers::LAYER_WATER);
    int dead = LayerOf(TagsAndLayers::LAYER_DEADBLOCK);
};
const ContactLayers& Layers() {
    static const ContactLayers layers;
    return layers;
}

// Neighbour counts asked in this frame, by collider.
struct NeighbourMemo {
    int64_t frame = -1;
    std::unordered_map<int, int> counts;  ///< by the collider's instance id
};
NeighbourMemo& Memo() {
    static NeighbourMemo memo;
    return memo;
}
std::vector<eng::Collider*>& Scratch() {
    static std::vector<eng::Collider*> scratch;
    return scratch;
}

// The wall cube a block's collider belongs to: the parent of the top block of its clump.
const eng::Transform* CubeOf(const eng::Collider* c) {
    const eng::Transform* t = c->GetGameObject()->GetTransform();
    while (t->Parent() && t->Parent()->GetGameObject()->GetComponent<Block>()) t = t->Parent();
    return t->Parent();
}

}  // namespace

void Block::ResetForTests() {
    s_activeFrameTasks = 0;
    s_activeHaptics = 0;
    s_stats = {};
    Memo() = {};
}

void Block::Awake() {
    m_rigidbody = GetComponent<eng::Rigidbody>();
    BlockHolder* wall = GetGameObject()->GetComponentInParent<BlockHolder>(true);
    if (wall) {
        m_canBeReleased = false;
        m_hasParentWall = true;
        m_parentWall = wall;
        wall->RegisterBlock(this);
    } else {
        m_canBeReleased = true;
    }
}

void Block::OnDestroy() { Unregister(); }

void Block::Unregister() {
    if (BlockHolder* wall = m_parentWall.Get()) wall->UnregisterBlock(this);
}

BlockHolder* Block::ParentWall() const { return m_parentWall.Get(); }
eng::Rigidbody* Block::Body() const { return m_rigidbody.Get(); }

eng::Collider* Block::GetCollider() {
    if (!collider) collider = GetComponent<eng::Collider>();
    return collider.Get();
}

void Block::AllowReleasing() {
    m_canBeReleased = true;
    if (eng::Rigidbody* rb = m_rigidbody.Get()) rb->SetDetectCollisions(true);
    m_parentWall.Reset();
}

void Block::ReleaseBlock(eng::Vector3 origin) {
    eng::Rigidbody* rb = m_rigidbody.Get();
    if (!m_canBeReleased || !rb || !rb->IsKinematic()) return;
    Unregister();
    rb->SetDetectCollisions(true);
    rb->SetIsKinematic(false);
    m_released = true;
    ++s_stats.released;
    if (m_inCascade) ++s_stats.cascadeReleased;

    if (BlockManager* manager = BlockManager::Instance()) GetTransform()->SetParent(manager->GetTransform(), true);

    eng::Collider* col = GetCollider();
    eng::Vector3 center = col ? col->GetBounds().center : GetTransform()->Position();
    float d = eng::Vector3::Distance(center, origin);

    GameplayEvents::SendBlockReleasedEvent();
    if (!GetComponent<Rubble>()) GetGameObject()->AddComponent<Rubble>();

    FrameTaskHelper* host = FrameTaskHelper::Instance();
    if (s_activeHaptics < MAX_HAPTICS) {
        ++s_activeHaptics;
        ++s_stats.haptics;
        Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::MEDIUM));
        if (host) host->Run(HapticCooldown());
        else s_activeHaptics = 0;
    }

    // A block brought down by a cascade starts none of its own. Its origin is the centre of the
    // collider the cascade found, which is the block's own unless that collider belongs to a block
    // glued to it: then d is the distance between the two, and each clump released would start a
    // cascade of its own, a chain that runs through the whole town from one hit.
    if (d > DISTANCE_EPSILON && !m_inCascade) {
        float r = (1.0f / d) * ONE_OVER_MULTIPLIER;
        if (r > MIN_DISTANCE_CHECK && host) host->Run(Cascade(center, r));
    }
}

eng::FrameTask Block::HapticCooldown() {
    co_await eng::NextFrame();
    if (s_activeHaptics > 0) --s_activeHaptics;
}

eng::FrameTask Block::Cascade(eng::Vector3 center, float radius) {
    co_await eng::WaitSeconds(CASCADE_WAIT_TIME);
    eng::WaitWhile tooMany([] { return s_activeFrameTasks > MAX_FRAME_TASKS - 1; });
    co_await tooMany;
    ++s_activeFrameTasks;
    ++s_stats.cascadesRun;
    // The colliders around the hit are gathered now rather than at the release: only resting wall
    // blocks pass the filter below and those have not moved, so the same blocks are found, and a
    // frame in which hundreds of blocks break pays for no queries (at most five cascades a frame do).
    std::vector<eng::Collider*> colliders;
    eng::Physics::OverlapSphere(center, radius, colliders);
    std::vector<eng::Ref<eng::Collider>> refs(colliders.begin(), colliders.end());
    for (const eng::Ref<eng::Collider>& r : refs) {
        eng::Collider* c = r.Get();  // an earlier release in this loop may have destroyed it
        if (!c || c->IsDestroyPending()) continue;
        eng::Rigidbody* rb = c->AttachedRigidbody();
        if (!rb || !rb->IsKinematic() || !c->CompareTag(TagsAndLayers::TAG_WALL)) continue;
        if (Block* block = rb->GetComponent<Block>()) block->Activate(c);
    }
    co_await eng::NextFrame();
    --s_activeFrameTasks;
    if (s_activeFrameTasks == 0) GameplayEvents::SendCheckBuildingBlockCountEvent();
}

int Block::NeighbourCount(eng::Collider* around, eng::Vector3 center) {
    NeighbourMemo& memo = Memo();
    int64_t frame = eng::Time::FrameCount();
    if (memo.frame != frame) {
        memo.frame = frame;
        memo.counts.clear();
    }
    auto it = memo.counts.find(around->GetInstanceID());
    if (it != memo.counts.end()) return it->second;
    eng::Physics::OverlapSphere(center, NEIGHBOUR_CHECK, Scratch(), BlockMask());
    // Only the blocks of its own wall cube hold a block: the end of a wall leans on the wall round
    // the corner no more than on a wall built against it, so corners crumble as the rims of holes
    // do and no stub of two wall ends is left standing like a column.
    const eng::Transform* cube = CubeOf(around);
    int n = 0;
    for (eng::Collider* c : Scratch())
        if (CubeOf(c) == cube) ++n;
    memo.counts.emplace(around->GetInstanceID(), n);
    return n;
}

void Block::Activate(eng::Collider* around) {
    if (!around) return;
    eng::Vector3 center = around->GetBounds().center;
    if (NeighbourCount(around, center) > MAX_NEIGHBOURS) return;
    m_inCascade = true;
    ReleaseBlock(center);
    m_inCascade = false;
}

void Block::OnCollisionEnter(const eng::Collision& collision) {
    if (!m_released || !collision.gameObject) return;
    int layer = collision.gameObject->Layer();
    const ContactLayers& layers = Layers();
    if ((layer == layers.ground || layer == layers.dead) && layers.dead >= 0 && !Landed()) Land();
    if (layer == layers.water) {
        eng::Rigidbody* rb = m_rigidbody.Get();
        eng::Vector3 at = rb ? rb->WorldCenterOfMass() : GetTransform()->Position();
        ImpactPool::PlayWaterImpact(at + eng::Vector3(0, WATER_PARTICLE_OFFSET, 0));
        if (!GetGameObject()->IsDestroyPending()) {
            std::vector<Block*> pieces;
            GetComponentsInChildren(pieces, true);
            s_stats.destroyedByWater += static_cast<int>(pieces.size());
            eng::Object::Destroy(GetGameObject());
        }
    }
}

bool Block::Landed() const {
    const int dead = Layers().dead;
    return dead >= 0 && GetGameObject()->Layer() == dead;
}

void Block::Land() {
    // Rubble that comes down on rubble already down has landed as well: a piece on top of a heap
    // is as much on the ground, to the creature, as the piece under it. The heap is walked once
    // when its lowest piece lands, because the pieces above were touching before and raise no
    // new contact.
    const int dead = Layers().dead;
    std::vector<Block*> pending{this};
    std::vector<Block*> pieces;
    std::vector<eng::Collider*> touching;
    while (!pending.empty()) {
        Block* block = pending.back();
        pending.pop_back();
        if (block->Landed()) continue;
        // The blocks glued to this one are the same piece of rubble.
        pieces.clear();
        block->GetComponentsInChildren(pieces, true);
        for (Block* piece : pieces) piece->GetGameObject()->SetLayer(dead);
        for (Block* piece : pieces) {
            eng::Collider* col = piece->GetCollider();
            if (!col) continue;
            const eng::Bounds b = col->GetBounds();
            eng::Physics::OverlapBox(b.center, b.extents + eng::Vector3(LANDING_CONTACT, LANDING_CONTACT, LANDING_CONTACT),
                                     touching, eng::Quaternion::identity(), BlockMask(),
                                     eng::QueryTriggerInteraction::Ignore);
            for (eng::Collider* c : touching) {
                eng::Rigidbody* rb = c->AttachedRigidbody();
                if (!rb || rb->IsKinematic()) continue;  // still in a wall
                // Only what lies on it: a loose block beside it on a wall has not come down.
                if (c->GetBounds().center.y < b.center.y + LANDING_CONTACT) continue;
                Block* other = rb->GetComponent<Block>();
                if (other && other->m_released && !other->Landed()) pending.push_back(other);
            }
        }
    }
}

void Block::RandomlyAttach() {
    if (parent) return;
    eng::Collider* col = GetCollider();
    if (!col) return;
    eng::Vector3 start = col->GetBounds().center;
    eng::Vector3 dir;
    int axis = eng::Random::Range(0, 3);
    float value = eng::Random::Range(-1.0f, 1.0f);
    (axis == 0 ? dir.x : axis == 1 ? dir.y : dir.z) = value;
    dir = dir.Normalized();
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(start, dir, hit, RANDOM_ATTACHMENT_DISTANCE, BlockMask())) return;
    eng::Collider* hitCollider = hit.collider;
    if (!hitCollider) return;
    eng::GameObject* hitObject = hitCollider->GetGameObject();
    // Never hang on a cube that is still whole (it carries the slicer): it is replaced by a copy
    // soon, and whatever hangs on it would go with it.
    if (hitObject->IsDestroyPending() || hitObject->GetComponent<eng::Slicer>()) return;
    Block* other = hitObject->GetComponent<Block>();
    if (!other || other->parent || hitObject == GetGameObject()) return;
    eng::Transform* target = hitObject->GetTransform();
    // Only on a piece of the same cube: its pieces share the cube's scale and axes. Under a piece of
    // the wall round the corner (turned, and scaled to another length) the block could not keep its
    // shape: a scale that is not the same along every axis, turned, is a shear, and the block was
    // drawn as a long thin sliver or a slab several blocks wide.
    if (target->Parent() != GetTransform()->Parent()) return;
    GetTransform()->SetParent(target, true);
    if (eng::Rigidbody* rb = m_rigidbody.Get()) eng::Object::Destroy(rb);
    m_rigidbody.Reset();
    Unregister();
    parent = target;
}

ZD_REGISTER_TYPE(Block);
