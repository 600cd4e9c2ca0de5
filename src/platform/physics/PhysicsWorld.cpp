/*
 * Keeps a Bullet dynamics world in step with the scene's transforms and turns its contacts into
 * callbacks on components. A fixed step copies moved transforms into Bullet, runs one simulation
 * step, writes dynamic bodies back, builds a sorted list of touching collider pairs, and compares
 * it with the previous step's list to tell new, lasting and ended pairs apart. Colliders either
 * join the compound shape of a body above them or get a collision object of their own, and both
 * kinds lead back to their component through Bullet's user pointer and user index. Ray casts use
 * the same broadphase and user data, but intersect simple shapes directly. Components own the
 * Bullet shapes, objects and bodies, so these must leave the world before they are freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
// Picks the four-lane version of SlabEntry further down; other targets get the scalar one, which
// has to give the same answers.
#define BOULEVARD_SSE_SLABS 1
#endif

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriangleRayGrid.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

namespace {

// User index of a Bullet object: what its user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Contact points further apart than this do not count as touching.
constexpr float kTouchDistance = 0.005f;

// What the collision filter needs to know about one Bullet object. `valid` stays false for a null
// object or an unknown user index, and LayerFilter then rejects the pair.
struct ObjectInfo {
    int layer = 0;
    const Rigidbody* body = nullptr;  // attached or own body
    bool trigger = false;
    bool dynamic = false;  // a dynamic body (or part of one)
    bool valid = false;
};

// The casts rely on AddBody and AddCollider setting user pointer and user index together: the
// index alone says which type the untyped pointer has.
ObjectInfo InfoOf(const btCollisionObject* obj) {
    ObjectInfo info;
    if (!obj) return info;
    if (obj->getUserIndex() == kBodyObject) {
        auto* rb = static_cast<const Rigidbody*>(obj->getUserPointer());
        info.layer = rb->gameObject().layer();
        info.body = rb;
        info.dynamic = !rb->isKinematic;
        info.valid = true;
    } else if (obj->getUserIndex() == kColliderObject) {
        auto* c = static_cast<const Collider*>(obj->getUserPointer());
        info.layer = c->gameObject().layer();
        info.body = c->attachedRigidbody();
        info.trigger = c->isTrigger;
        info.dynamic = false;  // own objects are static or follow their body kinematically
        info.valid = true;
    }
    return info;
}

}  // namespace

// Replaces Bullet's own group and mask test when two bounding boxes start to overlap. The answer
// holds for as long as the pair exists, so a change of layer or trigger state has no effect on
// existing pairs until they are removed (IgnoreLayerCollision) or the object is added again
// (UpdateFilter).
struct LayerFilter : public btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.valid || !b.valid) return false;
        if (!world.LayersMeet(a.layer, b.layer)) return false;
        // Something has to move: static geometry never meets static geometry.
        if (!a.body && !b.body) return false;
        // A body does not meet its own triggers and meshes.
        if (a.body && a.body == b.body) return false;
        // Solid pairs need a dynamic side; triggers report any pair with a body.
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        return true;
    }
    const PhysicsWorld& world;
};

// With all 32 bits set in each row, every layer meets every other until IgnoreLayerCollision
// clears a bit.
PhysicsWorld::PhysicsWorld() {
    layerMatrix_.fill(0xFFFFFFFFu);
    SetupWorld();
}

// DetachAll comes first because bodies and colliders are components that can outlive this world
// and would keep pointing at it. The world goes before the filter, since its pair cache was given
// a raw pointer to the filter.
PhysicsWorld::~PhysicsWorld() {
    DetachAll();
    world_.reset();
    filter_.reset();
}

// Bullet takes raw pointers to all these parts, so each is built before the one that uses it, and
// they have to stay alive as long as the world does.
void PhysicsWorld::SetupWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static geometry keeps its bounds; moved objects are refreshed one by one in SyncIn.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

// Creates the world on first use. The engine takes over the shared pointer, which is why the raw
// pointer is read before the move.
PhysicsWorld& PhysicsWorld::Get(Engine& engine) {
    if (auto* w = engine.GetSubsystem<PhysicsWorld>()) return *w;
    auto w = std::make_shared<PhysicsWorld>();
    PhysicsWorld* raw = w.get();
    engine.RegisterSubsystem(std::move(w));
    return *raw;
}

// Bullet passes a new world gravity on just to bodies that are awake; the loop also reaches the
// sleeping ones that use gravity.
void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->useGravity && rb->body_) rb->body_->setGravity(ToBt(g));
}

// The matrix is kept symmetric, so LayersMeet gives the same answer in either order: ignoring
// layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. A layer outside 0 to 31 logs a warning
// and changes nothing.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
                     std::to_string(b) + ")");
        return;
    }
    const uint32_t bitB = 1u << b, bitA = 1u << a;
    if (ignore) {
        layerMatrix_[a] &= ~bitB;
        layerMatrix_[b] &= ~bitA;
    } else {
        layerMatrix_[a] |= bitB;
        layerMatrix_[b] |= bitA;
    }
    // Existing pairs between those layers must go (new ones are filtered as they appear).
    if (ignore) {
        btOverlappingPairCache* cache = world_->getPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        // Runs backwards because the pair cache fills a freed slot with its last pair. Coming from
        // the end, that last pair has already been looked at, so none is skipped.
        for (int i = pairs.size() - 1; i >= 0; --i) {
            btBroadphasePair& p = pairs[i];
            const ObjectInfo ia = InfoOf(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject));
            const ObjectInfo ib = InfoOf(static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject));
            if (!LayersMeet(ia.layer, ib.layer))
                cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher_.get());
        }
    }
}

// Layers out of range count as not ignored, since LayersMeet says yes to them.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayersMeet(a, b);
}

// Row `a` holds one bit per layer it meets. The range check keeps the array index and the shift
// within 32, and lets unknown layers collide.
bool PhysicsWorld::LayersMeet(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerMatrix_[a] >> b) & 1u;
}

// Maps a Bullet hit back to its collider. For a body, `childIndex` is the index in the compound
// shape, so `children_` must keep the same order as the compound's child shapes. An index out of
// range, such as -1, falls back to the first child; a body without children gives null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kColliderObject) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() == kBodyObject) {
        auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(rb->children_.size()))
            return rb->children_[childIndex];
        return rb->children_.empty() ? nullptr : rb->children_.front();
    }
    return nullptr;
}

// Needed after a change to something LayerFilter reads. Rigid bodies go through their own pair of
// calls because the dynamics world keeps a separate list of them.
void PhysicsWorld::UpdateFilter(btCollisionObject& obj) const {
    // Re-adding makes the broadphase ask the filter again for every pair of the object.
    if (auto* body = btRigidBody::upcast(&obj)) {
        world_->removeRigidBody(body);
        world_->addRigidBody(body);
    } else {
        world_->removeCollisionObject(&obj);
        world_->addCollisionObject(&obj);
    }
}

// ---- colliders and bodies ----------------------------------------------------------------------

namespace {

// The nearest body wins, starting at the collider's own object and going up through the parents.
// Bodies that are not in this world are passed over, which lets RemoveBody hand colliders on to a
// body further up.
Rigidbody* FindBody(const Collider& c, const PhysicsWorld& world) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->world() == &world) return rb;
    }
    return nullptr;
}

// Shape sizes must not be negative: a mirrored object with scale (-2, 1, 1) gets the same extents
// as one with (2, 1, 1).
Vector3 AbsScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace

// A solid collider that can join a body becomes a child of its compound shape and gets no
// collision object. The others get their own object: static, or kinematic when there is a body
// above to follow. If no shape could be made, `world_` stays null and the collider is not in the
// world.
void PhysicsWorld::AddCollider(Collider& c) {
    if (c.world_) return;
    const Vector3 scale = AbsScale(c.transform().lossyScale());
    c.shape_ = c.CreateShape(scale);
    if (!c.shape_) return;  // the collider logged why
    c.world_ = this;
    // The slot lets DetachCollider find the entry without a search.
    c.worldSlot_ = colliders_.size();
    colliders_.push_back(&c);

    Rigidbody* rb = FindBody(c, *this);
    if (rb && !c.isTrigger && c.canJoinBody()) {
        rb->AttachCollider(c);
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape_.get());
    // Triggers report overlaps but push nothing. Under a body the object is kinematic, because
    // SyncIn moves it along; a solid one without a body is static. A trigger without a body gets
    // neither of those two flags.
    int flags = obj->getCollisionFlags();
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else if (!c.isTrigger)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Bullet skips a pair when both sides are asleep, so a trigger or follower that dozed off
    // could stop reporting a sleeping body inside it.
    if (c.isTrigger || rb) obj->setActivationState(DISABLE_DEACTIVATION);
    obj->setFriction(c.material.friction);
    obj->setRestitution(c.material.bounciness);
    obj->setUserPointer(&c);
    obj->setUserIndex(kColliderObject);
    // The starting pose for SyncIn, which moves the object when the transform no longer matches
    // it.
    c.lastPosition_ = c.transform().position();
    c.lastRotation_ = c.transform().rotation();
    // The centre offset is applied in the object's own axes, so it turns with the object. With
    // centre (0, 1, 0) and scale (1, 2, 1) the shape sits 2 units along the object's own y axis.
    obj->setWorldTransform(bt::Pose(c.lastPosition_, c.lastRotation_) *
                           btTransform(btQuaternion::getIdentity(), ToBt(c.center * scale)));
    world_->addCollisionObject(obj.get());
    // Bullet got a raw pointer; the collider owns the object from here on.
    c.object_ = std::move(obj);
    if (rb) {
        c.body_ = rb;
        rb->followers_.push_back(&c);
    }
}

// Takes the collider out and also ends its remembered pairs, so that triggers it was touching hear
// an exit. While Dispatch runs, that second part has to wait: PurgePairs would erase entries from
// `previous_`, into which `exits_` holds indices. Dispatch catches up at its end.
void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this) return;
    DetachCollider(c);
    if (dispatching_)
        removedWhileDispatching_.emplace_back(&c);
    else
        PurgePairs(c, !unloading_);
}

// Leaves the pair lists alone, unlike RemoveCollider. SyncIn depends on that to move a collider
// under a body without false exit and enter events.
void PhysicsWorld::DetachCollider(Collider& c) {
    if (c.world_ != this) return;
    if (c.inCompound_ && c.body_) {
        c.body_->DetachCollider(c);
    } else if (c.object_) {
        // Must happen before the reset below, as the world still holds a raw pointer to the
        // object.
        world_->removeCollisionObject(c.object_.get());
        if (c.body_) {
            auto& f = c.body_->followers_;
            f.erase(std::remove(f.begin(), f.end(), &c), f.end());
        }
    }
    // The object points at the shape, so it is freed first.
    c.object_.reset();
    c.shape_.reset();
    c.body_ = nullptr;
    c.inCompound_ = false;
    c.childIndex_ = -1;
    c.world_ = nullptr;
    // Swap-remove from the list.
    const size_t slot = c.worldSlot_;
    // With A, B, C, D in the list, removing B from slot 1 copies D there, sets D's slot to 1 and
    // drops the end. Removing the last entry just writes it onto itself before the pop. Order in
    // the list is not kept.
    if (slot < colliders_.size() && colliders_[slot] == &c) {
        colliders_[slot] = colliders_.back();
        colliders_[slot]->worldSlot_ = slot;
        colliders_.pop_back();
    }
}

// The body enters the world with an empty compound shape; colliders are added to it afterwards.
// `world_` has to be set before the collider loop, since FindBody passes over bodies that are not
// in this world.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    rb.worldSlot_ = bodies_.size();
    bodies_.push_back(&rb);

    rb.compound_ = std::make_unique<btCompoundShape>();
    // Bullet reads mass 0 as immovable, which suits a kinematic body. A dynamic body gets at least
    // 0.0001, so a mass of 0 set by mistake does not freeze it.
    const float mass = rb.isKinematic ? 0.f : std::max(rb.mass, 1e-4f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb.compound_.get(), btVector3(1, 1, 1));
    // Well below Bullet's defaults, so a body has to be almost at rest before it may fall asleep.
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(kBodyObject);
    Vector3 p;
    Quaternion q;
    rb.PoseFromObject(p, q);
    // Bullet places a body by its centre of mass, the scene by the object's origin. The offset is
    // added here and taken off again in SyncOut.
    rb.body_->setWorldTransform(bt::Pose(p, q) *
                                btTransform(btQuaternion::getIdentity(), ToBt(rb.centerOfMass_)));
    // The construction info carried no pose, so without this Bullet's interpolation pose would
    // still be at the world origin.
    rb.body_->setInterpolationWorldTransform(rb.body_->getWorldTransform());
    rb.lastPosition_ = p;
    rb.lastRotation_ = q;
    rb.ApplyFlags();
    world_->addRigidBody(rb.body_.get());
    // Has to follow addRigidBody, which gives the body the world's gravity.
    if (!rb.useGravity) rb.body_->setGravity(btVector3(0, 0, 0));

    // Colliders that are already in the world under this body now belong to it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        // Skips colliders whose nearest body is another one, as well as those already on this
        // body. The rest are taken out and added again, so that AddCollider chooses afresh between
        // joining the compound and following the body.
        if (c->world_ != this || FindBody(*c, *this) != &rb) continue;
        if (c->body_ == &rb) continue;
        RemoveCollider(*c);
        AddCollider(*c);
    }
    rb.UpdateMassProperties();
}

// Works on a copy of the member lists because RemoveCollider shrinks the originals. Only the world
// lets go of the Bullet body here; `rb.body_` still owns it.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    std::vector<Collider*> members = rb.children_;
    members.insert(members.end(), rb.followers_.begin(), rb.followers_.end());
    for (Collider* c : members) RemoveCollider(*c);
    world_->removeRigidBody(rb.body_.get());
    // Must be cleared before the colliders go back in, or FindBody would find this body again and
    // attach them to it.
    rb.world_ = nullptr;
    const size_t slot = rb.worldSlot_;
    if (slot < bodies_.size() && bodies_[slot] == &rb) {
        bodies_[slot] = bodies_.back();
        bodies_[slot]->worldSlot_ = slot;
        bodies_.pop_back();
    }
    // Colliders still on go back in, on their own or under a body further up.
    for (Collider* c : members)
        if (c->isActiveAndEnabled() && c->alive()) AddCollider(*c);
}

// Used when the world itself goes away, so no exit events are sent. With `world_` null, a later
// call to RemoveCollider or RemoveBody returns at its first check. The shapes and objects stay
// with their components.
void PhysicsWorld::DetachAll() {
    for (Rigidbody* rb : bodies_) {
        if (rb->body_) world_->removeRigidBody(rb->body_.get());
        rb->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->inCompound_ = false;
    }
    bodies_.clear();
    colliders_.clear();
    previous_.clear();
    current_.clear();
}

// ---- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(float dt) {
    // A zero or negative step does nothing at all: no simulation, no contact events.
    if (dt <= 0) return;
    lastDt_ = dt;
    SyncIn(dt);
    // Zero sub-steps makes Bullet advance by exactly `dt` in one go, with no time saved up for
    // later. The engine already does the splitting into fixed steps.
    world_->stepSimulation(dt, 0, dt);
    // Transforms are written back before contacts are sent out, so callbacks see objects where the
    // step left them.
    SyncOut();
    CollectContacts();
    Dispatch();
    ++steps_;
}

// Puts interpolating bodies at a pose for drawing only. OnFrameEnd restores the physics pose, so
// the drawn pose is not taken for a move made by the game.
void PhysicsWorld::OnFixedStepsDone() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    const float fraction = engine->fixedStepFraction();
    for (Rigidbody* rb : bodies_)
        if (rb->interpolates()) rb->ShowInterpolatedPose(fraction);
}

void PhysicsWorld::OnFrameEnd() {
    for (Rigidbody* rb : bodies_) rb->RestorePhysicsPose();
}

// Brings Bullet up to date with whatever the game moved since the last step, then notes the state
// before the step and applies drag. Bodies go first, then the colliders with objects of their own.
void PhysicsWorld::SyncIn(float dt) {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        // Normally restored at the end of the frame; a step run outside a frame still starts here.
        rb->RestorePhysicsPose();
        rb->SyncTransform();
        // One end of the range for interpolation; SyncOut stores the other.
        rb->stepFromPosition_ = rb->lastPosition_;
        rb->stepFromRotation_ = rb->lastRotation_;
        // Kept because the solver changes velocities while resolving a hit. Contact callbacks need
        // the speed at impact, which PointVelocity gets from these values.
        rb->preStepVelocity_ = FromBt(body->getLinearVelocity());
        rb->preStepAngularVelocity_ = FromBt(body->getAngularVelocity());
        rb->preStepCenter_ = FromBt(body->getCenterOfMassPosition());
        // Drag takes off a share of the velocity per step: drag 0.5 with a step of 0.02 s leaves
        // 0.99 of it. At drag 100 the factor would be 1 - 2 = -1, so it is cut off at 0 and the
        // body stops instead of reversing.
        if (!rb->isKinematic && body->isActive()) {
            if (rb->drag > 0)
                body->setLinearVelocity(body->getLinearVelocity() * std::max(0.f, 1.f - rb->drag * dt));
            if (rb->angularDrag > 0)
                body->setAngularVelocity(body->getAngularVelocity() *
                                         std::max(0.f, 1.f - rb->angularDrag * dt));
        }
    }
    // The index moves on inside the loop because a collider can be swapped out of slot i. Those
    // without an object are part of a compound and move with their body.
    for (size_t i = 0; i < colliders_.size();) {
        Collider* c = colliders_[i];
        if (!c->object_) {
            ++i;
            continue;
        }
        const Transform& t = c->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (p == c->lastPosition_ && q == c->lastRotation_) {
            ++i;
            continue;
        }
        // A moved collider may have been put under a body (the game parented it to a car): it
        // joins that body, keeping its contacts (it is the same collider). Slot i now holds
        // another collider, so it is looked at again.
        if (!c->body_ && FindBody(*c, *this)) {
            // This cannot go round forever. The collider goes back in at the end of the list,
            // where it has no object of its own, or has `body_` set and an unchanged pose. If no
            // shape can be made, it drops out of the list.
            DetachCollider(*c);
            AddCollider(*c);
            continue;
        }
        ++i;
        const Vector3 scale = AbsScale(t.lossyScale());
        c->object_->setWorldTransform(bt::Pose(p, q) *
                                      btTransform(btQuaternion::getIdentity(), ToBt(c->center * scale)));
        // Bullet was told in SetupWorld not to refresh the bounds of resting objects, so a moved
        // collider would keep its old box in the broadphase and miss contacts and rays.
        world_->updateSingleAabb(c->object_.get());
        c->lastPosition_ = p;
        c->lastRotation_ = q;
    }
}

// Kinematic bodies are left out because their transform drives Bullet, not the other way round.
void PhysicsWorld::SyncOut() {
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic) continue;
        btRigidBody* body = rb->body_.get();
        if (body->isActive()) {
            // Undoes the centre-of-mass offset from AddBody, giving the pose of the object's
            // origin.
            const btTransform t = body->getWorldTransform() *
                                  btTransform(btQuaternion::getIdentity(), ToBt(-rb->centerOfMass_));
            Transform& tr = rb->transform();
            tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
            // Read back from the transform instead of reusing Bullet's numbers, so that the
            // remembered pose is exactly what the transform reports.
            rb->lastPosition_ = tr.position();
            rb->lastRotation_ = tr.rotation();
        }
        // Set for sleeping bodies too. Otherwise the end of the range would stay at an old pose
        // while SyncIn moves the start.
        rb->stepToPosition_ = rb->lastPosition_;
        rb->stepToRotation_ = rb->lastRotation_;
    }
}

// Builds `current_` as a sorted list with one entry per touching collider pair, then marks what is
// new against `previous_` and records in `exits_` what has ended. Dispatch has to run next, as it
// uses those marks and indices and then swaps the lists.
void PhysicsWorld::CollectContacts() {
    current_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        // Compound bodies share one manifold among their children: group the points by the
        // collider pair they belong to (a manifold holds at most four points).
        struct Group {
            Collider* a;
            Collider* b;
            int count;
            Vector3 pointSum, normalSum;
            float impulse;
        };
        Group groups[8];
        int groupCount = 0;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points of shapes that are close but still apart. The distance is
            // negative when they overlap.
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* ca = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* cb = ColliderOf(m->getBody1(), pt.m_index1);
            // Drops points that lead to no collider, for example on a body whose compound has no
            // children.
            if (!ca || !cb || ca == cb) continue;
            int g = 0;
            while (g < groupCount && (groups[g].a != ca || groups[g].b != cb)) ++g;
            if (g == groupCount) {
                if (groupCount == 8) continue;
                groups[groupCount++] = {ca, cb, 0, Vector3(0.f), Vector3(0.f), 0.f};
            }
            // Points and normals are summed here and averaged below; impulses stay a sum, the
            // whole push between the two colliders.
            ++groups[g].count;
            groups[g].pointSum += FromBt(pt.getPositionWorldOnB());
            groups[g].normalSum += FromBt(pt.m_normalWorldOnB);
            groups[g].impulse += pt.getAppliedImpulse();
        }
        for (int g = 0; g < groupCount; ++g) {
            const Group& gr = groups[g];
            Pair pair;
            // The smaller instance id goes first, so a pair has the same key whichever side Bullet
            // put it on. Colliders 9 and 4 give the key (4, 9), with the normal reversed to match.
            const bool swap = gr.a->instanceId() > gr.b->instanceId();
            pair.a = swap ? gr.b : gr.a;
            pair.b = swap ? gr.a : gr.b;
            pair.key[0] = pair.a.raw()->instanceId();
            pair.key[1] = pair.b.raw()->instanceId();
            pair.trigger = gr.a->isTrigger || gr.b->isTrigger;
            pair.point = gr.pointSum / static_cast<float>(gr.count);
            // Bullet's normal points from B to A; store it pointing towards `a`.
            const float len = glm::length(gr.normalSum);
            // Opposite normals can cancel out to nearly zero, and dividing by that length would
            // give nonsense; straight up is used instead.
            const Vector3 nrm = len > 1e-6f ? gr.normalSum / len : Vector3(0, 1, 0);
            pair.normalA = swap ? -nrm : nrm;
            pair.impulse = gr.impulse;
            pair.isNew = false;
            current_.push_back(std::move(pair));
        }
    }
    auto less = [](const Pair& x, const Pair& y) {
        return x.key[0] != y.key[0] ? x.key[0] < y.key[0] : x.key[1] < y.key[1];
    };
    // Both the merging of duplicates and the comparison with `previous_` below need this order.
    std::sort(current_.begin(), current_.end(), less);
    // One entry per collider pair.
    size_t w = 0;
    // The same two colliders can turn up in more than one manifold. After sorting they are
    // neighbours: the impulses are added up, while point and normal stay those of the first entry.
    // Keys (1,2), (1,2), (3,4) are packed into two entries.
    for (size_t r = 0; r < current_.size(); ++r) {
        if (w > 0 && current_[w - 1].key[0] == current_[r].key[0] &&
            current_[w - 1].key[1] == current_[r].key[1]) {
            current_[w - 1].impulse += current_[r].impulse;
            continue;
        }
        if (w != r) current_[w] = std::move(current_[r]);
        ++w;
    }
    current_.resize(w);
    // Compare with the previous step: new pairs, and pairs that ended.
    exits_.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists side by side. With previous (1,2), (3,4) and current (1,2), (5,6),
    // the first pair is in both and stays as it is, (3,4) goes to the exits and (5,6) becomes new.
    // `exits_` holds indices into `previous_`, so that list must not change until Dispatch has
    // used them.
    while (i < current_.size() || j < previous_.size()) {
        if (j >= previous_.size() || (i < current_.size() && less(current_[i], previous_[j]))) {
            current_[i++].isNew = true;
        } else if (i >= current_.size() || less(previous_[j], current_[i])) {
            exits_.push_back(j++);
        } else {
            ++i;
            ++j;
        }
    }
}

namespace {

// Uses the velocity before the step, as the solver has already slowed or turned the bodies by the
// time callbacks run. A collider without a body counts as standing still.
Vector3 PointVelocity(const Collider& c, const Vector3& point) {
    const Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->GetPointVelocityBeforeStep(point) : Vector3(0.f);
}

// Calls `f` for the components on the collider's own object and then, if that is a different
// object, for those on its body's object. A script on a car's root thus hears about hits on its
// parts. Inactive objects are skipped.
template <class F>
void ForEachReceiver(Collider& self, F&& f) {
    GameObject& go = self.gameObject();
    auto deliver = [&](GameObject& target) {
        if (!target.activeInHierarchy()) return;
        const auto& comps = target.components();
        // The size is read again on each round and no iterator is held, so a callback may add
        // components to the object.
        for (size_t k = 0; k < comps.size(); ++k) f(*comps[k]);
    };
    deliver(go);
    if (Rigidbody* rb = self.attachedRigidbody())
        if (&rb->gameObject() != &go) deliver(rb->gameObject());
}

}  // namespace

// `kind` is 0 for enter, 1 for stay and anything else for exit. `other` is checked before each
// component because the one before it may have destroyed it.
void PhysicsWorld::SendTrigger(int kind, Collider& self, Collider& other) {
    ForEachReceiver(self, [&](Component& comp) {
        if (!other.alive()) return;
        if (kind == 0)
            comp.OnTriggerEnter(other);
        else if (kind == 1)
            comp.OnTriggerStay(other);
        else
            comp.OnTriggerExit(other);
    });
}

void PhysicsWorld::SendCollisionEnter(Collider& self, Collider& other, const Collision& collision) {
    ForEachReceiver(self, [&](Component& comp) {
        if (other.alive()) comp.OnCollisionEnter(collision);
    });
}

// Sends out the events of the step in a fixed order: contact listeners, collision enter, trigger
// enter, trigger stay, trigger exit. Callbacks may remove colliders, so pairs are checked again
// before delivery, and the purging of removed ones waits until the lists are no longer being
// walked.
void PhysicsWorld::Dispatch() {
    dispatching_ = true;
    auto live = [](const Pair& p) { return p.a && p.b && p.a->inWorld() && p.b->inWorld(); };

    // Contact listeners and collision enter.
    for (const Pair& p : current_) {
        if (p.trigger || !live(p)) continue;
        for (int side = 0; side < 2; ++side) {
            Collider& self = side == 0 ? *p.a : *p.b;
            Collider& other = side == 0 ? *p.b : *p.a;
            const Vector3 normal = side == 0 ? p.normalA : -p.normalA;
            Rigidbody* rb = self.attachedRigidbody();
            // Listeners hear about solid contacts on every step they last, with `isNew` marking
            // the first one. OnCollisionEnter below is sent for new pairs only.
            if (rb && rb->contactListener()) {
                ContactReport r;
                r.thisCollider = &self;
                r.otherCollider = &other;
                r.point = p.point;
                r.normal = normal;
                // Velocity of the other side as seen from this one: a car at (20, 0, 0) hitting a
                // wall gets (-20, 0, 0).
                r.relativeVelocity = PointVelocity(other, p.point) - PointVelocity(self, p.point);
                r.impulse = p.impulse;
                r.isNew = p.isNew;
                rb->contactListener()->OnContact(r);
            }
        }
    }
    for (const Pair& p : current_) {
        if (p.trigger || !p.isNew) continue;
        for (int side = 0; side < 2; ++side) {
            // Checked for each side, since the callback for the first side may have taken one of
            // the colliders out.
            if (!live(p)) break;
            Collider& self = side == 0 ? *p.a : *p.b;
            Collider& other = side == 0 ? *p.b : *p.a;
            Collision col;
            col.collider = &other;
            col.rigidbody = other.attachedRigidbody();
            col.gameObject = &other.gameObject();
            col.transform = &other.transform();
            col.relativeVelocity = PointVelocity(other, p.point) - PointVelocity(self, p.point);
            const Vector3 normal = side == 0 ? p.normalA : -p.normalA;
            // The normal points towards the receiver, so this is the push it got; the other side
            // receives the same vector reversed.
            col.impulse = normal * p.impulse;
            ContactPoint cp;
            cp.point = p.point;
            cp.normal = normal;
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            col.contacts.push_back(cp);
            SendCollisionEnter(self, other, col);
        }
    }
    // Triggers: enter, then stay for everything inside (including what just entered), then exit.
    for (const Pair& p : current_) {
        if (!p.trigger || !p.isNew || !live(p)) continue;
        SendTrigger(0, *p.a, *p.b);
        if (live(p)) SendTrigger(0, *p.b, *p.a);
    }
    for (const Pair& p : current_) {
        if (!p.trigger || !live(p)) continue;
        SendTrigger(1, *p.a, *p.b);
        if (live(p)) SendTrigger(1, *p.b, *p.a);
    }
    for (size_t idx : exits_) {
        const Pair& p = previous_[idx];
        if (!p.trigger || !p.a || !p.b) continue;
        // Exit goes to a side that is still in the world, even if the other has left it. Both
        // references are tested again before the second call, because the first callback may have
        // destroyed either one.
        if (p.a->inWorld()) SendTrigger(2, *p.a, *p.b);
        if (p.a && p.b && p.b->inWorld()) SendTrigger(2, *p.b, *p.a);
    }
    dispatching_ = false;
    // This step's pairs become the ones to compare with next time. The indices in `exits_` mean
    // nothing after the swap, so they are cleared as well.
    previous_.swap(current_);
    current_.clear();
    exits_.clear();
    // Colliders that left during the callbacks end their pairs now.
    while (!removedWhileDispatching_.empty()) {
        // Taken off the list before the exit callbacks run. With `dispatching_` already false, a
        // collider removed by one of those callbacks is purged at once instead of being queued.
        Ref<Collider> c = removedWhileDispatching_.back();
        removedWhileDispatching_.pop_back();
        if (c) PurgePairs(*c, !unloading_);
    }
}

// Forgets the pairs that involve `c` and, if `notify` is set, sends trigger exit to the other side
// of each. Matching is by id, so it does not depend on the references. The pairs are copied out
// first: a callback can remove another collider and come back into this method, and must find
// `previous_` already tidy.
void PhysicsWorld::PurgePairs(Collider& c, bool notify) {
    const uint64_t id = c.instanceId();
    std::vector<Pair> gone;
    auto it = std::remove_if(previous_.begin(), previous_.end(), [&](Pair& p) {
        if (p.key[0] != id && p.key[1] != id) return false;
        gone.push_back(p);
        return true;
    });
    previous_.erase(it, previous_.end());
    if (!notify) return;
    for (Pair& p : gone) {
        if (!p.trigger) continue;
        Collider* other = p.key[0] == id ? p.b.get() : p.a.get();
        if (other && other->inWorld()) SendTrigger(2, *other, c);
    }
}

// Forgets the pairs and, until OnSceneLoaded, makes RemoveCollider drop pairs silently. Otherwise
// tearing down a scene would send a burst of trigger exits to objects that are going away
// themselves.
void PhysicsWorld::OnSceneUnloading() {
    unloading_ = true;
    previous_.clear();
    current_.clear();
}

void PhysicsWorld::OnSceneLoaded() {
    unloading_ = false;
}

// ---- ray casts ---------------------------------------------------------------------------------
// The broadphase finds the candidates; boxes and spheres (most of a city) are intersected exactly
// here, everything else through Bullet's single-object ray test.

namespace {

// Holds one ray query and its result. Both the direct tests here and Bullet's own end up in
// Accept, which keeps either the single nearest hit or, with `closestOnly` off, the nearest hit
// per collider in `all`. Fractions run from 0 at `from` to 1 at `to`; multiplied by `length` they
// give the distance.
struct RayCallback final : public btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length = 0;
    int mask = kAllLayers;
    bool skipTriggers = false;
    const Rigidbody* ignore = nullptr;
    bool closestOnly = true;
    RaycastHit best;
    bool found = false;
    std::vector<RaycastHit>* all = nullptr;
    int forcedChild = -1;  // compound child being tested through Bullet

    // A first check on the whole object. For a body, just `ignore` can be decided here: its
    // children may be on different layers, so Accept checks layer and trigger once the child is
    // known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kBodyObject)
            return static_cast<const Rigidbody*>(obj->getUserPointer()) != ignore;
        if (obj->getUserIndex() != kColliderObject) return false;
        auto* c = static_cast<const Collider*>(obj->getUserPointer());
        if (ignore && c->attachedRigidbody() == ignore) return false;
        if (skipTriggers && c->isTrigger) return false;
        return LayerInMask(mask, c->gameObject().layer());
    }

    // With a length of 50, fraction 0.2 is a hit at distance 10; once that is the best, anything
    // at 10 or more is dropped before its collider is even looked up.
    void Accept(const btCollisionObject* obj, int child, float fraction, const btVector3& worldNormal) {
        if (closestOnly && found && fraction * length >= best.distance) return;  // not nearer
        Collider* c = PhysicsWorld::ColliderOf(obj, child);
        if (!c) return;
        if (skipTriggers && c->isTrigger) return;
        if (!LayerInMask(mask, c->gameObject().layer())) return;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = fraction * length;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = FromBt(worldNormal.fuzzyZero() ? worldNormal : worldNormal.normalized());
        if (closestOnly) {
            if (!found || hit.distance < best.distance) {
                best = hit;
                // Shortens the ray for the tests that follow, both in Bullet and in the mesh grid.
                m_closestHitFraction = fraction;
                m_collisionObject = obj;
            }
            found = true;
            return;
        }
        found = true;
        for (RaycastHit& h : *all) {
            // A collider can be hit several times, for example on several triangles of a mesh.
            // Only its nearest hit stays in the list.
            if (h.collider == c) {
                if (hit.distance < h.distance) h = hit;
                return;
            }
        }
        all->push_back(hit);
    }

    // Bullet reports a compound child as shape part -1 with the child's number in the triangle
    // index; for a mesh that same field is a real triangle and must not be taken for a child. The
    // returned fraction is how far Bullet goes on searching: up to the nearest hit, or the full
    // length when collecting everything.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = forcedChild;
        if (child < 0 && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
            child = r.m_localShapeInfo->m_triangleIndex;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Accept(r.m_collisionObject, child, r.m_hitFraction, normal);
        return closestOnly ? m_closestHitFraction : btScalar(1);
    }
};

// Ray against a box centred at the origin of `t`. Rays that start inside do not hit it.
bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal) {
    // Works in the box's own space, where each axis gives a span of the ray between two faces; the
    // ray is in the box where the three spans overlap. For half size 1 and a ray from x = -5 to x
    // = 5, the x span is 0.4 to 0.6, so the hit is at 0.4 with normal (-1, 0, 0).
    const btTransform inv = t.inverse();
    const btVector3 a = inv * from, b = inv * to;
    const btVector3 d = b - a;
    float tEnter = -1e30f, tExit = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to these two faces: dividing would blow up. The ray is either outside them for
        // its whole length or not limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - a[i]) / d[i];
        float t1 = (half[i] - a[i]) / d[i];
        // Moving up the axis, the ray enters through the lower face, whose normal is -1. If the
        // two values have to be swapped, it is moving down and enters through the upper face.
        float s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // No axis means the ray has no length. A negative entry means it starts inside or past the
    // box, and more than 1 means it ends before reaching it.
    if (axis < 0 || tEnter < 0 || tEnter > 1) return false;
    fraction = tEnter;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = t.getBasis() * n;
    return true;
}

// Solves the quadratic for the distance to the centre and takes the smaller root, where the ray
// enters. For radius 1 at the origin and a ray from x = -5 to x = 5: a = 100, bq = -50, c = 24,
// disc = 100, so t = (50 - 10) / 100 = 0.4.
bool RaySphere(const btVector3& centre, float radius, const btVector3& from, const btVector3& to,
               float& fraction, btVector3& normal) {
    const btVector3 d = to - from, m = from - centre;
    const float a = d.dot(d), bq = m.dot(d), c = m.dot(m) - radius * radius;
    if (c < 0 || a < 1e-12f) return false;  // starts inside
    const float disc = bq * bq - a * c;
    if (disc < 0) return false;
    const float t = (-bq - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (from + d * t - centre).normalized();
    return true;
}

// Tests one shape placed at `t` and passes hits to Accept. Compounds recurse with the child's
// index, and `child` is -1 for a shape that is not part of one. Shapes without a direct test here
// go to Bullet.
void TestShape(RayCallback& cb, btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t,
               int child) {
    float f;
    btVector3 n;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), cb.from, cb.to,
                       f, n))
                cb.Accept(obj, child, f, n);
            return;
        case SPHERE_SHAPE_PROXYTYPE:
            if (RaySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), cb.from,
                          cb.to, f, n))
                cb.Accept(obj, child, f, n);
            return;
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // The index handed down is the one ColliderOf looks up in `children_`.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                TestShape(cb, obj, compound->getChildShape(i), t * compound->getChildTransform(i), i);
            return;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            // A static mesh's grid answers short rays exactly as Bullet's tree would.
            if (auto* grid = static_cast<const TriangleRayGrid*>(shape->getUserPointer());
                grid && shape->getLocalScaling() == btVector3(1, 1, 1)) {
                // The ray is brought into mesh space by position and rotation alone, hence the
                // check for a local scaling of 1. Fractions along the ray stay the same, but the
                // normal has to be turned back into world space.
                const btTransform toMesh = t.inverse();
                const btVector3 from = toMesh * cb.from, to = toMesh * cb.to;
                btVector3 normal;
                const auto r = grid->Cast(from, to, cb.m_closestHitFraction, f, normal);
                if (r == TriangleRayGrid::Result::Hit) cb.Accept(obj, child, f, t.getBasis() * normal);
                // A miss from the grid is final too. Only a ray too long for it goes on to
                // Bullet's test below.
                if (r != TriangleRayGrid::Result::TooLong) return;
            }
            [[fallthrough]];
        default: {
            btTransform fromT, toT;
            fromT.setIdentity();
            toT.setIdentity();
            fromT.setOrigin(cb.from);
            toT.setOrigin(cb.to);
            // Bullet sees just the child shape and cannot tell which child it is, so the index is
            // passed along here for addSingleResult and cleared afterwards.
            cb.forcedChild = child;
            btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, t, cb);
            cb.forcedChild = -1;
            return;
        }
    }
}

// Used when every hit is wanted: visits the objects whose bounds the ray crosses and carries on
// regardless of what was found. Bullet's tree walk reads the inverse direction, the signs and the
// length set up here.
struct BroadphaseRay : public btBroadphaseRayCallback {
    explicit BroadphaseRay(RayCallback& cb) : cb(cb) {
        btVector3 dir = cb.to - cb.from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A very large number takes the place of dividing by zero for a ray that runs along
            // the other axes.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(cb.to - cb.from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(obj->getBroadphaseHandle())) return true;
        TestShape(cb, obj, obj->getCollisionShape(), obj->getWorldTransform(), -1);
        return true;
    }
    RayCallback& cb;
};

// Entry fraction of the segment from + t * d (t in 0..limit) into an AABB; negative when missed.
// The three slabs at once and without branches: the walk calls it twice per node, and which way
// a slab test goes is a coin toss for the branch predictor. `from` and `inv` hold x, y, z in their
// first three lanes.
#if BOULEVARD_SSE_SLABS
using Lanes = __m128;
inline Lanes MakeLanes(float x, float y, float z) { return _mm_setr_ps(x, y, z, 0.f); }
// Scales the distances to both faces per axis, then folds the y and z lanes into the first one to
// get the latest entry and the earliest exit. Entry starts at 0, so a box around the ray's start
// gives 0, not a miss. A box spanning 0.4 to 0.6 of the ray gives 0.4, but -1 when the limit is
// 0.3.
inline float SlabEntry(Lanes from, Lanes inv, const btVector3& mn, const btVector3& mx, float limit) {
    // An unaligned load of four floats stays within btVector3, which stores four; the last lane is
    // not used in the result.
    const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(mn.m_floats), from), inv);
    const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(mx.m_floats), from), inv);
    const __m128 lo = _mm_min_ps(a, b), hi = _mm_max_ps(a, b);
    const __m128 t0 = _mm_max_ss(_mm_max_ss(_mm_max_ss(_mm_setzero_ps(), lo), _mm_shuffle_ps(lo, lo, 0x55)),
                                 _mm_shuffle_ps(lo, lo, 0xAA));
    const __m128 t1 = _mm_min_ss(_mm_min_ss(_mm_min_ss(_mm_set_ss(limit), hi), _mm_shuffle_ps(hi, hi, 0x55)),
                                 _mm_shuffle_ps(hi, hi, 0xAA));
    const float enter = _mm_cvtss_f32(t0);
    return enter > _mm_cvtss_f32(t1) ? -1.f : enter;
}
#else
struct Lanes {
    float x, y, z;
};
inline Lanes MakeLanes(float x, float y, float z) { return {x, y, z}; }
// The same test one axis at a time; entry again starts at 0 and a miss gives -1.
inline float SlabEntry(Lanes from, Lanes inv, const btVector3& mn, const btVector3& mx, float limit) {
    const float ax = (mn.x() - from.x) * inv.x, bx = (mx.x() - from.x) * inv.x;
    const float ay = (mn.y() - from.y) * inv.y, by = (mx.y() - from.y) * inv.y;
    const float az = (mn.z() - from.z) * inv.z, bz = (mx.z() - from.z) * inv.z;
    const float t0 = std::max(std::max(0.f, std::max(std::min(ax, bx), std::min(ay, by))), std::min(az, bz));
    const float t1 = std::min(std::min(limit, std::min(std::max(ax, bx), std::max(ay, by))), std::max(az, bz));
    return t0 > t1 ? -1.f : t0;
}
#endif

// Nearest-only casts walk the broadphase trees themselves, nearer child first, and skip every
// node that starts beyond the nearest hit so far: the ray gets shorter with each hit.
void CastNearest(const btDbvtBroadphase& broadphase, RayCallback& cb) {
    const btVector3 d = cb.to - cb.from;
    float invs[3];
    // A huge value replaces the inverse of a near-zero direction. A start between -1 and 1 then
    // gives a span of about -1e30 to 1e30, which leaves that axis without effect.
    for (int i = 0; i < 3; ++i) invs[i] = std::fabs(d[i]) < 1e-12f ? btScalar(1e30) : btScalar(1) / d[i];
    const Lanes inv = MakeLanes(invs[0], invs[1], invs[2]);
    const Lanes from = MakeLanes(cb.from.x(), cb.from.y(), cb.from.z());
    struct Pending {
        const btDbvtNode* node;
        float entry;  // where the ray enters its box
    };
    // Kept between casts so that its memory is reused, with one per thread so that casts on
    // different threads do not share it.
    thread_local std::vector<Pending> stack;
    // The farthest a box may start and still matter: the nearest hit so far.
    auto limitNow = [&] { return cb.found ? cb.best.distance / cb.length : 1.f; };
    float limit = limitNow();
    // Bullet keeps recently moved and settled objects in two trees. The limit carries over, so a
    // hit in the first shortens the search of the second.
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        const float rootEntry = SlabEntry(from, inv, tree.m_root->volume.Mins(), tree.m_root->volume.Maxs(), 1.f);
        if (rootEntry >= 0) stack.push_back({tree.m_root, rootEntry});
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            // The node was tested when pushed, but a hit found since then may have brought the
            // limit closer.
            if (p.entry > limit) continue;
            const btDbvtNode* node = p.node;
            if (node->isleaf()) {
                auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
                auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (cb.needsCollision(proxy)) {
                    TestShape(cb, obj, obj->getCollisionShape(), obj->getWorldTransform(), -1);
                    limit = limitNow();
                }
                continue;
            }
            // Children that the ray misses or enters beyond the limit get a negative entry and are
            // not pushed. The swap matters when both are hit: the nearer one is searched first and
            // can rule out the other.
            Pending a{node->childs[0], 0}, b{node->childs[1], 0};
            a.entry = SlabEntry(from, inv, a.node->volume.Mins(), a.node->volume.Maxs(), limit);
            b.entry = SlabEntry(from, inv, b.node->volume.Mins(), b.node->volume.Maxs(), limit);
            if (a.entry >= 0 && b.entry >= 0 && b.entry < a.entry) std::swap(a, b);
            // Pushed last, popped first: the nearer child.
            if (b.entry >= 0) stack.push_back(b);
            if (a.entry >= 0) stack.push_back(a);
        }
    }
}

// The direction may have any length above almost zero: (0, -2, 0) with a distance of 10 ends 10
// units below the origin. Written as negated comparisons, the checks also turn away NaN. The
// distance is capped at 100000, so an infinite one still gives a finite end point.
bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayCallback& cb) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    const float dist = std::min(maxDistance, 1.0e5f);
    const Vector3 dir = direction / len;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * dist);
    cb.length = dist;
    return true;
}

}  // namespace

// `callback` must point to a RayCallback, a type known only inside this source, which is why it is
// passed untyped. Nearest-only casts use the faster walk if the broadphase is the tree kind it
// understands; the others go through Bullet's broadphase ray test.
void PhysicsWorld::CastRay(void* callback) const {
    auto& cb = *static_cast<RayCallback*>(callback);
    if (cb.closestOnly)
        if (auto* dbvt = dynamic_cast<const btDbvtBroadphase*>(broadphase_.get())) {
            CastNearest(*dbvt, cb);
            return;
        }
    BroadphaseRay ray(cb);
    broadphase_->rayTest(cb.from, cb.to, ray);
}

// `hit` is written only when something was hit; on a miss, or with an unusable direction or
// distance, it keeps its old contents.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                           const Rigidbody* ignore) const {
    RayCallback cb;
    if (!PrepareRay(origin, direction, maxDistance, cb)) return false;
    cb.mask = layerMask;
    cb.skipTriggers = triggers == QueryTriggerInteraction::Ignore;
    cb.ignore = ignore;
    CastRay(&cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

// `out` is emptied first, even if the ray turns out to be unusable. The broadphase visits objects
// in no useful order, so the hits are sorted by distance at the end.
size_t PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                                float maxDistance, int layerMask, QueryTriggerInteraction triggers) const {
    out.clear();
    RayCallback cb;
    if (!PrepareRay(origin, direction, maxDistance, cb)) return 0;
    cb.mask = layerMask;
    cb.skipTriggers = triggers == QueryTriggerInteraction::Ignore;
    cb.closestOnly = false;
    cb.all = &out;
    CastRay(&cb);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

// Returns a new vector per call; the overload above can reuse the caller's memory.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

// ---- RaycastHit --------------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const {
    // Null when nothing was hit, and otherwise whatever body the collider reports as its own.
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace engine
