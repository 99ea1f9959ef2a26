/*
 * Maps engine handles and records onto Bullet rigid bodies and advances the simulation step by
 * step. The working data sits in an Impl made on first need; until then gravity changes, layer
 * changes and steps are held in a small pending record. Calls look a handle up by slot and
 * generation, change the Bullet object and, where shapes or pairs are concerned, mark work as
 * dirty. Step settles that work, records start states, runs Bullet, moves triggers along, rests
 * idle kinematic bodies and gathers events. Removed objects and shapes stay in holding lists until
 * SettlePairs, since Bullet may still point at them.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/FreeSlots.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

// ---------------------------------------------------------------- construction

PhysicsWorld::PhysicsWorld() = default;

// Returns the Impl, building it on the first call, even when that call is a const query. m_impl is
// set before the replay, so SetGravity and SetLayerCollision take their direct path instead of
// queueing again. Layer changes replay in call order, so the last one for a pair wins. After three
// steps of an empty world, stepIndex starts at 3.
PhysicsWorld::Impl& PhysicsWorld::Made() const {
    if (m_impl) return *m_impl;
    m_impl = std::make_unique<Impl>();
    m_impl->stepIndex = m_pending.steps;
    // The record is moved out and reset first, so the replay walks a local copy that the calls
    // below cannot alter.
    Pending pending = std::move(m_pending);
    m_pending = {};
    auto* self = const_cast<PhysicsWorld*>(this);
    if (pending.gravity) self->SetGravity(*pending.gravity);
    for (const auto& [a, b, collide] : pending.layers) self->SetLayerCollision(a, b, collide);
    return *m_impl;
}
PhysicsWorld::~PhysicsWorld() = default;

// The body starts with the shared empty shape and no colliders; CreateCollider adds those
// afterwards and marks the shape for a rebuild. A reused slot still holds its last owner's values,
// so the fields are reset here one after another, and a new field of Body needs the same
// treatment.
PhysicsBodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& I = Made();
    uint32_t slot = physics_detail::AcquireSlot(I.bodies, I.freeBodies);
    Impl::Body& b = I.bodies[slot];
    b.alive = true;
    b.type = def.type;
    b.moving = false;
    b.movedThisStep = false;
    b.idleSteps = 0;
    // The floor keeps the mass above zero, because SetMass divides by the stored value.
    b.mass = std::max(def.mass, 1e-7f);
    // A provisional inertia for a body that has no shape yet: a mass of 2 gives 0.2 about each
    // axis.
    b.inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
    b.solids.clear();
    b.triggers.clear();
    b.compound.reset();
    b.boundsDirty = false;
    b.restKnown = false;
    b.com.setIdentity();
    b.hasCom = false;
    b.shapeDirty = false;
    b.layer = ClampLayer(def.layer);
    b.detect = def.detectCollisions;
    b.report = def.reportContacts;
    b.reportStay = def.reportContacts && def.reportStays;
    b.continuous = def.continuous;
    b.reshaped = false;
    b.useGravity = def.useGravity;
    b.linearDamping = Mathf::Clamp01(def.linearDamping);
    b.angularDamping = Mathf::Clamp01(def.angularDamping);
    b.userData = def.userData;
    b.minExtent = 0;
    b.prevStep = 0;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &I.emptyShape);
    info.m_startWorldTransform = Pose(def.position, def.rotation);
    b.rb = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = b.rb.get();
    // The slot is the way back from a Bullet object to its record: Step and SettlePairs index
    // bodies with it. For a trigger object the same field holds a collider slot, so OBJ_TRIGGER in
    // the second index must be tested before using it.
    rb->setUserIndex(int(slot));
    rb->setUserIndex2((b.report ? OBJ_REPORT : 0) | (b.reportStay ? OBJ_STAY : 0));
    rb->setUserIndex3(-1);
    rb->setLinearFactor(Bt(def.linearFactor));
    rb->setAngularFactor(Bt(def.angularFactor));
    I.ApplyType(b);
    if (b.type == BodyType::Dynamic) {
        rb->setLinearVelocity(Bt(def.linearVelocity));
        rb->setAngularVelocity(Bt(def.angularVelocity));
    }
    I.Insert(b);
    if (b.useGravity && b.type == BodyType::Dynamic) rb->setGravity(I.world->getGravity());
    if (b.report) ++I.reportingBodies;
    ++I.bodyCount;
    return {slot, b.generation};
}

// Frees the body's slot and those of its colliders at once, so their handles go dead now, while
// the Bullet objects and shapes move to holding lists. A handle that is already dead is ignored,
// so destroying twice does no harm to the counters.
void PhysicsWorld::DestroyBody(PhysicsBodyId id) {
    Impl& I = Made();
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    // Bullet's objects leave with the other removals of the step; their shapes wait with them.
    auto retire = [&](uint32_t ci) {
        Impl::Collider& c = I.colliders[ci];
        c.alive = false;
        // Raising the generation makes old handles to this slot fail their lookup. Zero means no
        // handle, so a counter that wraps round goes on from 1.
        if (++c.generation == 0) c.generation = 1;
        I.graveyard.push_back(std::move(c.built));
        c.built = {};
        I.freeColliders.push_back(ci);
    };
    for (uint32_t ci : b->solids) retire(ci);
    for (uint32_t ci : b->triggers) {
        I.Doom(std::move(I.colliders[ci].triggerObject));
        retire(ci);
        --I.triggerCount;
    }
    if (b->report) --I.reportingBodies;
    // Ownership passes from the rigid body pointer to one of the base type, which the list of
    // doomed objects shares with triggers.
    I.Doom(std::unique_ptr<btCollisionObject>(b->rb.release()));
    if (b->compound) I.compoundGraveyard.push_back(std::move(b->compound));
    b->solids.clear();
    b->triggers.clear();
    b->alive = false;
    ++b->generation;
    if (b->generation == 0) b->generation = 1;
    I.freeBodies.push_back(id.index);
    --I.bodyCount;
}

// Getters answer a dead handle with a default such as a zero vector or BodyType::Static, which a
// live body can have too; this is the call that tells the two apart.
bool PhysicsWorld::IsValid(PhysicsBodyId id) const {
    return Made().GetBody(id) != nullptr;
}

// ---------------------------------------------------------------- body state

BodyType PhysicsWorld::Type(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetType(PhysicsBodyId id, BodyType type) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type == type) return;
    // A released body starts at rest: the velocity Bullet derives for a moved kinematic body includes
    // teleports, which would fling it.
    b->type = type;
    b->moving = false;
    b->idleSteps = 0;
    Made().Retype(*b);
    if (type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        if (b->useGravity) b->rb->setGravity(Made().world->getGravity());
        b->rb->activate(true);
    } else {
        // A body that is not dynamic does not wake its neighbours by its own motion state, so
        // sleepers resting on it are woken here to react to the change.
        Made().WakeAround(b->rb.get());
    }
}

// Teleports the body: unlike MoveKinematic, it leaves no motion for Bullet to turn into a
// velocity. Triggers follow and the bounds are updated immediately, without waiting for a step.
void PhysicsWorld::SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
    Impl& I = Made();
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    btTransform t = I.BodyTransformFor(*b, Pose(position, rotation));
    // The given pose is that of the pivot, while Bullet's transform sits at the centre of mass, so
    // it is converted first. Setting the interpolation transform to the same value makes the
    // distance between the two zero, and with it the velocity derived for a kinematic body.
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    I.world->updateSingleAabb(b->rb.get());
    I.UpdateTriggers(*b);
    if (b->type == BodyType::Dynamic)
        b->rb->activate(true);
    else
        I.WakeAround(b->rb.get());
}

// Gives a kinematic body its target for the next step, so that contacts see it moving there. Other
// body types are teleported through SetPose.
void PhysicsWorld::MoveKinematic(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
    Impl& I = Made();
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    if (b->type != BodyType::Kinematic) {
        SetPose(id, position, rotation);
        return;
    }
    // A resting kinematic body has been retyped out of its moving state. It must be retyped back
    // before the step, or it would not be handled as a mover; Step reverses this after enough idle
    // steps.
    if (!b->moving) {
        b->moving = true;
        I.Retype(*b);
    }
    b->idleSteps = 0;
    b->movedThisStep = true;
    // The interpolation transform keeps the pose of the last step: Bullet derives the velocity from it.
    b->rb->setWorldTransform(I.BodyTransformFor(*b, Pose(position, rotation)));
}

Vector3 PhysicsWorld::Position(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? Eng(Made().PivotTransform(*b).getOrigin()) : Vector3();
}
Quaternion PhysicsWorld::Rotation(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? Eng(Made().PivotTransform(*b).getRotation()) : Quaternion();
}
// Collider changes waiting for a rebuild can shift the centre of mass, so they are flushed before
// the transform is read. The origin of Bullet's transform is that centre, with no conversion
// needed.
Vector3 PhysicsWorld::WorldCenterOfMass(PhysicsBodyId id) const {
    Made().FlushShapes();
    const Impl::Body* b = Made().GetBody(id);
    return b ? Eng(b->rb->getWorldTransform().getOrigin()) : Vector3();
}

float PhysicsWorld::Mass(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? b->mass : 0;
}
// Accepts a body of any type: the new mass and inertia are stored, and Bullet gets them now only
// if the body is dynamic.
void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
    Impl::Body* b = Made().GetBody(id);
    if (!b) return;
    mass = std::max(mass, 1e-7f);
    // Inertia grows in proportion to mass for an unchanged shape: going from mass 2 to 6 triples
    // it. This must run before b->mass is overwritten, as it needs the old value.
    b->inertia *= mass / b->mass;
    b->mass = mass;
    if (b->type == BodyType::Dynamic) {
        b->rb->setMassProps(mass, b->inertia);
        b->rb->updateInertiaTensor();
    }
}

Vector3 PhysicsWorld::Velocity(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? Eng(b->rb->getLinearVelocity()) : Vector3();
}
void PhysicsWorld::SetVelocity(PhysicsBodyId id, Vector3 v) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    // Frozen axes are masked out here: velocity (3, 4, 5) with a linear factor of (1, 0, 1)
    // becomes (3, 0, 5). A zero velocity does not wake a sleeper.
    b->rb->setLinearVelocity(Bt(v) * b->rb->getLinearFactor());
    if (v.SqrMagnitude() > 0) b->rb->activate(true);
}
Vector3 PhysicsWorld::AngularVelocity(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? Eng(b->rb->getAngularVelocity()) : Vector3();
}
void PhysicsWorld::SetAngularVelocity(PhysicsBodyId id, Vector3 w) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->rb->setAngularVelocity(Bt(w) * b->rb->getAngularFactor());
    if (w.SqrMagnitude() > 0) b->rb->activate(true);
}
// Adds the part due to spin, angular velocity crossed with the arm, to the linear velocity. The
// arm runs from the centre of mass, not from the pivot.
Vector3 PhysicsWorld::PointVelocity(PhysicsBodyId id, Vector3 p) const {
    const Impl::Body* b = Made().GetBody(id);
    if (!b) return {};
    return Eng(b->rb->getVelocityInLocalPoint(Bt(p) - b->rb->getWorldTransform().getOrigin()));
}

// Forces add up in Bullet until the next simulated step, while impulses change the velocity at
// once. Bullet divides both by the mass, so the two modes that ignore mass multiply by it first:
// an acceleration of 5 on a mass of 2 is applied as a force of 10. Bodies that are not dynamic
// ignore the call.
void PhysicsWorld::AddForce(PhysicsBodyId id, Vector3 f, ForceMode mode) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(v * b->mass);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(v * b->mass);
            break;
    }
    rb->activate(true);
}
void PhysicsWorld::AddForceAtPosition(PhysicsBodyId id, Vector3 f, Vector3 p, ForceMode mode) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    // The lever arm is measured from the centre of mass, so a push through that point causes no
    // spin. The modes that scale by mass cancel it for the linear part; the resulting spin still
    // depends on the inertia.
    btVector3 rel = Bt(p) - rb->getWorldTransform().getOrigin();
    btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(v * b->mass, rel);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(v * b->mass, rel);
            break;
    }
    rb->activate(true);
}
void PhysicsWorld::AddTorque(PhysicsBodyId id, Vector3 t, ForceMode mode) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    btVector3 v = Bt(t);
    // Acceleration-like modes ignore the inertia: scale by the world inertia tensor.
    btMatrix3x3 inertiaWorld = rb->getInvInertiaTensorWorld();
    // A zero on the diagonal means no rotation about that axis and leaves the tensor without an
    // inverse. The identity then stands in, so the torque goes through unscaled instead of turning
    // into infinities.
    btVector3 invDiag = rb->getInvInertiaDiagLocal();
    bool invertible = invDiag.x() != 0 && invDiag.y() != 0 && invDiag.z() != 0;
    btMatrix3x3 iw = invertible ? inertiaWorld.inverse() : btMatrix3x3::getIdentity();
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(v);
            break;
        case ForceMode::Acceleration:
            rb->applyTorque(iw * v);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->applyTorqueImpulse(iw * v);
            break;
    }
    rb->activate(true);
}

void PhysicsWorld::SetDamping(PhysicsBodyId id, float linear, float angular) {
    Impl::Body* b = Made().GetBody(id);
    if (!b) return;
    b->linearDamping = Mathf::Clamp01(linear);
    b->angularDamping = Mathf::Clamp01(angular);
    b->rb->setDamping(b->linearDamping, b->angularDamping);
}
void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool use) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->useGravity == use) return;
    b->useGravity = use;
    btRigidBody* rb = b->rb.get();
    if (use) {
        // With the flag set, Bullet's world leaves this body out when it hands out gravity. The
        // body also carries its own gravity vector, so both must change together: clearing the
        // flag alone would leave the zero vector in place.
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (b->type == BodyType::Dynamic) rb->setGravity(Made().world->getGravity());
        rb->activate(true);
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}
void PhysicsWorld::SetDetectCollisions(PhysicsBodyId id, bool detect) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->detect == detect) return;
    b->detect = detect;
    // The velocities are read before Retype and written back after it, so that switching detection
    // does not stop a dynamic body in flight.
    btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    Made().Retype(*b);
    if (b->type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(v);
        b->rb->setAngularVelocity(w);
    } else {
        Made().WakeAround(b->rb.get());
    }
}
bool PhysicsWorld::DetectCollisions(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b && b->detect;
}
void PhysicsWorld::SetFactors(PhysicsBodyId id, Vector3 linear, Vector3 angular) {
    Impl::Body* b = Made().GetBody(id);
    if (!b) return;
    b->rb->setLinearFactor(Bt(linear));
    b->rb->setAngularFactor(Bt(angular));
    if (b->type == BodyType::Dynamic) {
        // Bullet folds the linear factor into its inverse mass per axis, so the mass properties
        // are set again after the factors. For other types the factors are just stored.
        b->rb->setMassProps(b->mass, b->inertia);
        b->rb->updateInertiaTensor();
    }
}
void PhysicsWorld::SetBodyLayer(PhysicsBodyId id, int layer) {
    Impl::Body* b = Made().GetBody(id);
    layer = ClampLayer(layer);
    if (!b || b->layer == layer) return;
    b->layer = layer;
    Made().Retype(*b);
    // New pairs get contacts only when one side is awake.
    if (b->type == BodyType::Dynamic)
        b->rb->activate(true);
    else
        Made().WakeAround(b->rb.get());
}
int PhysicsWorld::BodyLayer(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? b->layer : 0;
}
void PhysicsWorld::SetReportContacts(PhysicsBodyId id, bool report, bool stays) {
    Impl::Body* b = Made().GetBody(id);
    if (!b) return;
    // Stays cannot be reported without contacts, the same rule as in CreateBody.
    stays = stays && report;
    // Adding size_t(-1) wraps round and so subtracts one: a count of 3 becomes 2. The count
    // changes only when the flag does, since Step uses it to decide whether contacts need
    // scanning.
    if (b->report != report) Made().reportingBodies += report ? 1 : size_t(-1);
    b->report = report;
    b->reportStay = stays;
    b->rb->setUserIndex2((report ? OBJ_REPORT : 0) | (stays ? OBJ_STAY : 0));
}
void PhysicsWorld::SetContinuous(PhysicsBodyId id, bool continuous) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->continuous == continuous) return;
    b->continuous = continuous;
    Made().ApplyContinuous(*b);
}
// A dynamic body counts as asleep once Bullet has put it in the sleeping state, not while it is
// merely about to doze off. Static bodies and kinematic bodies at rest have moving unset and so
// count as asleep; a dead handle does not.
bool PhysicsWorld::IsSleeping(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    if (!b) return false;
    if (b->type == BodyType::Dynamic) return b->rb->getActivationState() == ISLAND_SLEEPING;
    return !b->moving;
}
void PhysicsWorld::Sleep(PhysicsBodyId id) {
    Impl::Body* b = Made().GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    // Without this, the old velocities would still be there when something wakes the body, and it
    // would carry on with them.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::WakeUp(PhysicsBodyId id) {
    Impl::Body* b = Made().GetBody(id);
    if (b && b->type == BodyType::Dynamic) b->rb->activate(true);
}
uint64_t PhysicsWorld::UserData(PhysicsBodyId id) const {
    const Impl::Body* b = Made().GetBody(id);
    return b ? b->userData : 0;
}

// ---------------------------------------------------------------- colliders

PhysicsColliderId PhysicsWorld::CreateCollider(PhysicsBodyId bodyId, const ColliderDef& def) {
    // Solids and triggers take separate ways. A solid becomes part of the body's own shape, which
    // is rebuilt later, so several solids can be added for one rebuild. A trigger gets a Bullet
    // object of its own and enters the world straight away. A dead body handle gives an empty
    // collider handle.
    Impl& I = Made();
    Impl::Body* b = I.GetBody(bodyId);
    if (!b) return {};
    uint32_t slot = physics_detail::AcquireSlot(I.colliders, I.freeColliders);
    Impl::Collider& c = I.colliders[slot];
    c.alive = true;
    c.body = bodyId.index;
    c.built = BuildShape(def.shape);
    c.type = def.shape.type;
    c.local = Pose(def.localPosition, def.localRotation);
    c.trigger = def.isTrigger;
    c.friction = def.friction;
    c.bounciness = def.bounciness;
    c.layer = ClampLayer(def.layer);
    c.userData = def.userData;
    // No place in a compound yet. SetColliderLocalPose moves a child in place only when this index
    // is 0 or more.
    c.child = -1;
    if (c.trigger) {
        c.triggerObject = std::make_unique<btCollisionObject>();
        btCollisionObject* o = c.triggerObject.get();
        o->setCollisionShape(c.built.shape.get());
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // The trigger object must not fall asleep, since overlaps with it have to be noticed at
        // whatever time they begin.
        o->forceActivationState(DISABLE_DEACTIVATION);
        o->setUserIndex(int(slot));
        o->setUserIndex2(OBJ_TRIGGER);
        o->setUserIndex3(-1);
        o->setWorldTransform(I.PivotTransform(*b) * c.local);
        o->setIgnoreCollisionCheck(b->rb.get(), true);  // a trigger does not report its own body
        b->triggers.push_back(slot);
        // A mask of -1 has all bits set, so the mask by itself excludes no group; the choice rests
        // on the group and the filter.
        I.world->addCollisionObject(o, I.TriggerGroup(*b, c), -1);
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        ++I.triggerCount;
    } else {
        // The position in the list is remembered so that DestroyCollider can remove this entry
        // without a search. Whoever reorders solids must keep the two in step.
        c.solidSlot = uint32_t(b->solids.size());
        b->solids.push_back(slot);
        I.MarkDirty(bodyId.index);
    }
    return {slot, c.generation};
}

void PhysicsWorld::DestroyCollider(PhysicsColliderId id) {
    Impl& I = Made();
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    Impl::Body& b = I.bodies[c->body];
    if (c->trigger) {
        I.Doom(std::move(c->triggerObject));
        b.triggers.erase(std::find(b.triggers.begin(), b.triggers.end(), id.index));
        --I.triggerCount;
    } else {
        // Swap-remove: the shape is rebuilt before the next step or query, which renumbers the children.
        uint32_t last = b.solids.back();
        // With solids 4, 7, 9, removing 4 puts 9 in its place and gives 9 the slot 0, leaving 9,
        // 7. If the leaving collider is the last, it overwrites itself and pop_back drops it.
        b.solids[c->solidSlot] = last;
        I.colliders[last].solidSlot = c->solidSlot;
        b.solids.pop_back();
        I.MarkDirty(c->body);
    }
    // The body's shape or the leaving trigger still point at this one until the step.
    I.graveyard.push_back(std::move(c->built));
    c->built = {};
    c->alive = false;
    ++c->generation;
    if (c->generation == 0) c->generation = 1;
    I.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(PhysicsColliderId id) const {
    return Made().GetCollider(id) != nullptr;
}
PhysicsBodyId PhysicsWorld::ColliderBody(PhysicsColliderId id) const {
    Impl::Collider* c = Made().GetCollider(id);
    return c ? Made().BodyIdOf(c->body) : PhysicsBodyId{};
}
bool PhysicsWorld::IsTrigger(PhysicsColliderId id) const {
    Impl::Collider* c = Made().GetCollider(id);
    return c && c->trigger;
}
uint64_t PhysicsWorld::UserData(PhysicsColliderId id) const {
    Impl::Collider* c = Made().GetCollider(id);
    return c ? c->userData : 0;
}
// Picks the cheapest way to move the shape: triggers are moved directly, a child of an intact
// compound is edited in place, and anything else waits for a full rebuild.
void PhysicsWorld::SetColliderLocalPose(PhysicsColliderId id, Vector3 p, Quaternion q) {
    Impl& I = Made();
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    btTransform t = Pose(p, q);
    if (t == c->local) return;
    c->local = t;
    Impl::Body& b = I.bodies[c->body];
    if (c->trigger) {
        I.UpdateTriggers(b);
    } else if (b.compound && c->child >= 0 && !b.shapeDirty) {
        // In place: the compound keeps its centre of mass, the body its contacts and warm starting
        // (the child's transform is set directly: Bullet's updateChildTransform would bump the shape's
        // revision, which makes every pair drop its child contacts). Its bounds are recomputed once,
        // before the next step or query, however many children moved.
        btCompoundShapeChild& child = b.compound->getChildList()[c->child];
        // The compound's frame lies at the centre of mass, so the pose is carried over from the
        // pivot's frame. With the centre at (0, 1, 0) and no rotation, a collider at (0, 3, 0)
        // gets the child position (0, 2, 0).
        child.m_transform = b.com.inverse() * t;
        // A compound can be without a tree. Where there is one, the child's leaf must get its new
        // bounds, or narrow-phase tests would look for the child in its old place.
        if (btDbvt* tree = b.compound->getDynamicAabbTree()) {
            btVector3 mn, mx;
            child.m_childShape->getAabb(child.m_transform, mn, mx);
            ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(mn, mx);
            tree->update(child.m_node, bounds);
        }
        // The flag keeps the body from being queued twice when several of its colliders move
        // between steps.
        if (!b.boundsDirty) {
            b.boundsDirty = true;
            I.dirtyBounds.push_back(c->body);
        }
    } else {
        // Reached without a compound child to edit, or with a rebuild already pending that will
        // read the new local pose anyway.
        I.MarkDirty(c->body);
    }
}
void PhysicsWorld::SetColliderLayer(PhysicsColliderId id, int layer) {
    Impl& I = Made();
    Impl::Collider* c = I.GetCollider(id);
    layer = ClampLayer(layer);
    if (!c || c->layer == layer) return;
    c->layer = layer;
    if (c->trigger) I.Retype(I.bodies[c->body]);
}
void PhysicsWorld::SetColliderMaterial(PhysicsColliderId id, float friction, float bounciness) {
    Impl& I = Made();
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    c->friction = friction;
    c->bounciness = bounciness;
    Impl::Body& b = I.bodies[c->body];
    // Bullet's body has a single friction and restitution, and these mirror its first solid. The
    // values of the other solids stay in their collider records.
    if (!c->trigger && !b.solids.empty() && b.solids[0] == id.index) {
        b.rb->setFriction(friction);
        b.rb->setRestitution(bounciness);
    }
}
// Returns world bounds for the current pose. A trigger has a transform of its own, while a solid's
// is composed from the pivot and its local pose. A dead handle gives default bounds.
Bounds PhysicsWorld::ColliderBounds(PhysicsColliderId id) {
    Impl& I = Made();
    I.FlushShapes();
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return {};
    btTransform t;
    const Impl::Body& b = I.bodies[c->body];
    if (c->trigger)
        t = c->triggerObject->getWorldTransform();
    else
        t = I.PivotTransform(b) * c->local;
    btVector3 mn, mx;
    c->built.shape->getAabb(t, mn, mx);
    return Bounds::FromMinMax(Eng(mn), Eng(mx));
}

// ---------------------------------------------------------------- world

void PhysicsWorld::SetGravity(Vector3 g) {
    if (!m_impl) {
        m_pending.gravity = g;
        return;
    }
    if (Bt(g) == Made().world->getGravity()) return;
    Made().world->setGravity(Bt(g));
    // A body asleep in balance under the old gravity may have to move under the new one, so
    // dynamic bodies are woken. Kinematic ones in the same list do not respond to gravity and are
    // passed over.
    auto& moving = Made().world->MovingBodies();
    for (int i = 0; i < moving.size(); ++i)
        if (!moving[i]->isStaticOrKinematicObject()) moving[i]->activate(true);
}
Vector3 PhysicsWorld::Gravity() const {
    return Eng(Made().world->getGravity());
}

// Keeps the matrix symmetric: for layers 2 and 5, bit 5 of mask 2 and bit 2 of mask 5 change
// together. Existing pairs are not touched here; filterDirty makes the next Step rebuild them, so
// a batch of changes costs one refresh.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!m_impl) {
        m_pending.layers.emplace_back(a, b, collide);
        return;
    }
    a = ClampLayer(a);
    b = ClampLayer(b);
    uint32_t* m = Made().layerMasks;
    // Since both bits change together, comparing one mask is enough to see whether anything
    // changed.
    uint32_t before = m[a];
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    if (m[a] != before) Made().filterDirty = true;
}
bool PhysicsWorld::LayerCollision(int a, int b) const {
    return (Made().layerMasks[ClampLayer(a)] >> ClampLayer(b)) & 1u;
}

void PhysicsWorld::Impl::RefreshFilters() {
    filterDirty = false;
    // Every pair has a moving side: refreshing the moving proxies rebuilds all pairs under the new matrix.
    auto& moving = world->MovingBodies();
    for (int i = 0; i < moving.size(); ++i) {
        world->refreshBroadphaseProxy(moving[i]);
        moving[i]->activate(true);
    }
    for (Collider& c : colliders)
        if (c.alive && c.trigger && c.triggerObject->getBroadphaseHandle())
            world->refreshBroadphaseProxy(c.triggerObject.get());
}

// Events and moved bodies describe the latest step alone, as their lists are cleared here, so they
// must be read before the next call.
void PhysicsWorld::Step(float dt) {
    if (!m_impl) {
        // An empty world: the step only counts, so that the world made later counts on from here.
        ++m_pending.steps;
        return;
    }
    Impl& I = Made();
    // Outstanding edits are settled before Bullet runs: shapes first, then the layer filter, then
    // stale pairs and removed objects. The simulation must not meet pairs or contact data that
    // belong to an earlier setup.
    I.FlushShapes();
    if (I.filterDirty) I.RefreshFilters();
    if (I.pairsDirty) I.SettlePairs();
    ++I.stepIndex;
    I.contactEvents.clear();
    I.contactPoints.clear();
    I.triggerEvents.clear();
    I.movedBodies.clear();

    auto& moving = I.world->MovingBodies();
    bool sweeps = I.triggerCount > 0;
    bool reports = I.reportingBodies > 0;
    // Start states are kept just when triggers or reporting bodies can make use of them, which
    // spares other worlds the work.
    if (sweeps || reports) {
        for (int i = 0; i < moving.size(); ++i) {
            btRigidBody* rb = moving[i];
            if (!rb->isActive()) continue;
            Impl::Body& b = I.bodies[uint32_t(rb->getUserIndex())];
            b.prevTransform = rb->getWorldTransform();
            // Marks the saved state as belonging to this step. A body that was asleep keeps an
            // older number, and a new body's 0 cannot match, because stepIndex is raised before
            // the first comparison.
            b.prevStep = I.stepIndex;
            b.prevVelocity = rb->getLinearVelocity();
        }
    }

    // With zero as the maximum number of substeps, Bullet uses a variable step and simulates the
    // whole dt in one go. A dt of zero or less skips the simulation, yet the step is still counted
    // and the events are still worked out.
    if (dt > 0) I.world->stepSimulation(dt, 0, dt);

    // Bodies to be rested are collected first and retyped after the loop, because Retype can take
    // a body off the very list being walked.
    std::vector<uint32_t> resting;
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rb = moving[i];
        uint32_t slot = uint32_t(rb->getUserIndex());
        Impl::Body& b = I.bodies[slot];
        if (b.type == BodyType::Dynamic) {
            if (!rb->isActive()) {
                // Asleep: it leaves the moving tree in a while, so its leaf in the tree of dynamic
                // bodies and triggers must say where it rests.
                if (!b.restKnown && rb->getBroadphaseHandle()) I.broadphase.Rest(rb->getBroadphaseHandle());
                b.restKnown = true;
                continue;
            }
            b.restKnown = false;
            I.movedBodies.push_back({slot, b.generation});
            I.UpdateTriggers(b);
        } else {
            I.UpdateTriggers(b);
            // MoveKinematic sets the flag and zeroes idleSteps, so the step that carries out a
            // move does not count as idle. The body comes to rest after KINEMATIC_REST_STEPS
            // further steps in a row without a move.
            if (b.movedThisStep) {
                b.movedThisStep = false;
            } else if (++b.idleSteps >= KINEMATIC_REST_STEPS) {
                resting.push_back(slot);
            }
        }
    }
    for (uint32_t slot : resting) {
        Impl::Body& b = I.bodies[slot];
        b.moving = false;
        I.Retype(b);
    }

    if (I.reportingBodies > 0 || I.triggerCount > 0) I.ScanManifolds();
    // sweeps still has the value that decided whether start poses were saved, so the pass-through
    // test does not run on poses that were not recorded.
    if (sweeps) I.DetectPassThrough();
    I.Diff();
}


// ---------------------------------------------------------------- changes in place

void PhysicsWorld::Impl::Retype(Body& b) {
    // Changes a body's role while it stays in the world: flags and filter groups are rewritten in
    // place, so pairs that remain allowed keep their contacts. Comparing the group before and
    // after tells whether pairs must be dropped, searched for, or both.
    btRigidBody* rb = b.rb.get();
    b.restKnown = false;
    btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
    int before = proxy ? proxy->m_collisionFilterGroup : 0;
    ApplyType(b);
    if (rb->isStaticObject())
        world->RemoveMoving(rb);
    else
        world->AddMoving(rb);
    if (b.type == BodyType::Dynamic && b.useGravity) rb->setGravity(world->getGravity());
    if (!proxy) return;
    int after = GroupOf(b);
    proxy->m_collisionFilterGroup = after;
    broadphase.GroupChanged(proxy);
    for (uint32_t ci : b.triggers)
        if (btBroadphaseProxy* p = colliders[ci].triggerObject->getBroadphaseHandle()) {
            p->m_collisionFilterGroup = TriggerGroup(b, colliders[ci]);
            broadphase.GroupChanged(p);
        }
    // Fewer possible pairs: the filter drops them at the next step. More: they are added now, since
    // the broadphase looks for new pairs only when bounds move beyond their margin.
    constexpr int LIMITS = GROUP_STATIC | GROUP_NO_PAIRS;
    // Going from GROUP_STATIC to GROUP_ACTIVE is a pure gain, taking on GROUP_NO_PAIRS is a loss,
    // and a change of layer bits counts as both, since the new layer may allow some pairs and
    // forbid others.
    bool lost = (after & LIMITS & ~before) || ((before & GROUP_ACTIVE) && !(after & GROUP_ACTIVE)) ||
                (before & GROUP_LAYER_BITS) != (after & GROUP_LAYER_BITS);
    bool gained = (before & LIMITS & ~after) || ((after & GROUP_ACTIVE) && !(before & GROUP_ACTIVE)) ||
                  (before & GROUP_LAYER_BITS) != (after & GROUP_LAYER_BITS);
    if (lost) pairsDirty = true;
    if (gained && !(after & GROUP_NO_PAIRS)) {
        // A kinematic body only pairs with dynamic bodies (paired already) and triggers. An awake
        // dynamic body whose proxy rests in the broadphase's fixed tree is paired by the step itself,
        // which moves the proxy to the moving tree and collides it there.
        bool stepPairs = b.type == BodyType::Dynamic && rb->isActive() &&
                         static_cast<btDbvtProxy*>(proxy)->stage == btDbvtBroadphase::STAGECOUNT;
        if (after & GROUP_ACTIVE) {
            if (!stepPairs) AddPairs(rb);
        } else {
            // Without GROUP_ACTIVE the body has nothing to gain from other inactive ones, so the
            // search covers active proxies alone.
            broadphase.PairWithActive(proxy);
        }
        for (uint32_t ci : b.triggers) AddPairs(colliders[ci].triggerObject.get());
    }
}

// Finds possible partners by testing the proxy's stored bounds against the broadphase, and offers
// them to the pair cache. An object without a proxy is not in the broadphase and has no pairs to
// find.
void PhysicsWorld::Impl::AddPairs(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    struct Adder : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* p) override {
            // The search also finds the proxy's own entry, which must not be paired with itself.
            if (p != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } adder;
    adder.self = proxy;
    adder.cache = &pairCache;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, adder);
}

// Drops pairs the filter now refuses, resets contact data of rebuilt bodies, and then destroys
// what has been waiting in the holding lists. Step calls it before simulating, when pairsDirty is
// set.
void PhysicsWorld::Impl::SettlePairs() {
    pairsDirty = false;
    struct Settle : btOverlapCallback {
        Impl* impl;
        bool Reshaped(const btBroadphaseProxy* p) const {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            // The user index of a trigger is a collider slot, so using it on bodies would read an
            // unrelated record.
            if (o->getUserIndex() < 0 || (o->getUserIndex2() & OBJ_TRIGGER)) return false;
            return impl->bodies[uint32_t(o->getUserIndex())].reshaped;
        }
        bool processOverlap(btBroadphasePair& pair) override {
            // Returning true tells the cache to remove the pair; false keeps it.
            if (!impl->filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return true;
            // The algorithm was built for the body's former shape. It is destroyed by hand because
            // its memory belongs to the dispatcher, and the null pointer makes Bullet create a new
            // one at the next dispatch.
            if (pair.m_algorithm && (Reshaped(pair.m_pProxy0) || Reshaped(pair.m_pProxy1))) {
                pair.m_algorithm->~btCollisionAlgorithm();
                impl->dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return false;
        }
    } settle;
    settle.impl = this;
    pairCache.processAllOverlappingPairs(&settle, &dispatcher);
    for (uint32_t slot : reshapedBodies) bodies[slot].reshaped = false;
    reshapedBodies.clear();
    pairCache.skipScans = true;
    // Objects leave the world before they are destroyed, and their shapes are freed last, because
    // the objects point at them until then.
    for (auto& o : doomed) world->removeCollisionObject(o.get());
    pairCache.skipScans = false;
    doomed.clear();
    graveyard.clear();
    compoundGraveyard.clear();
}

void PhysicsWorld::Impl::ApplyContinuous(Body& b) {
    btRigidBody* rb = b.rb.get();
    // A body without a shape has a smallest extent of 0 and cannot be swept yet. A threshold of 0
    // switches Bullet's sweep off.
    if (!b.continuous || b.minExtent <= 0) {
        rb->setCcdMotionThreshold(0);
        rb->setCcdSweptSphereRadius(0);
        return;
    }
    // Sweep a sphere a little inside the body once a step moves it by more than a quarter of its
    // smallest extent; Bullet sweeps convex shapes only (a compound body is not swept).
    rb->setCcdMotionThreshold(0.25f * b.minExtent);
    // For a smallest extent of 0.4, the sweep starts at 0.1 of movement per step and uses a sphere
    // of radius 0.16, less than the half extent of 0.2.
    rb->setCcdSweptSphereRadius(0.4f * b.minExtent);
}

}  // namespace eng
