/*
 * Keeps a Bullet body and the object's Transform in step, and passes settings, velocities and
 * forces on to Bullet. Bullet's pose sits at the centre of mass while the Transform sits at the
 * object's origin, so code that crosses between them applies centerOfMass_. SyncTransform carries
 * the Transform into Bullet, using lastPosition_ and lastRotation_ to tell a move by the game from
 * a pose the physics wrote. ShowInterpolatedPose and RestorePhysicsPose bracket the time in which
 * the Transform holds a drawn pose instead. Setters store their value even without a body, whereas
 * velocity and force calls then do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so a body that is still registered has to leave
    // before its memory goes.
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get(engine()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::PoseFromObject(Vector3& p, Quaternion& q) const {
    p = transform().position();
    q = transform().rotation();
}

void Rigidbody::SyncTransform() {
    if (!body_ || !world_) return;
    // While the drawn pose is showing, the Transform differs from the physics pose by design.
    // Comparing it with lastPosition_ here would teleport the body to the drawn place.
    if (showingInterpolated_) {
        // The drawn pose is not a move; a move away from it is, and ends the drawing.
        if (!hasPendingMove_ && !MovedByGame(shownPosition_, shownRotation_)) return;
        showingInterpolated_ = false;
    }
    Vector3 p;
    Quaternion q;
    // A pending move goes through the Transform first, so that both kinds of move take the same
    // path below.
    if (hasPendingMove_) {
        hasPendingMove_ = false;
        transform().SetPositionAndRotation(pendingPosition_, pendingRotation_);
    }
    PoseFromObject(p, q);
    // An exact comparison: a body nobody moved is left alone, so this call does not wake it if it
    // sleeps.
    if (p == lastPosition_ && q == lastRotation_) return;
    // Object pose to body pose: an unrotated object at (10, 0, 0) with its centre of mass at (0,
    // 0.5, 0) puts the Bullet body at (10, 0.5, 0).
    const btTransform t = bt::Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(centerOfMass_));
    body_->setWorldTransform(t);
    // A kinematic body keeps its old interpolation pose, because Bullet derives its velocity from
    // the difference: 0.1 m in a step of 0.02 s gives 5 m/s, which is what pushes dynamic bodies.
    if (!isKinematic) {
        // Moved by the game: a teleport that keeps the velocity.
        body_->setInterpolationWorldTransform(t);
        body_->activate(true);
    }
    // Refreshes the broadphase box now, so that a ray cast before the next step finds the body at
    // its new place.
    if (world_->bulletWorld()) world_->bulletWorld()->updateSingleAabb(body_.get());
    lastPosition_ = p;
    lastRotation_ = q;
    // Nothing is drawn between where it was and where the game put it.
    stepFromPosition_ = stepToPosition_ = p;
    stepFromRotation_ = stepToRotation_ = q;
}

void Rigidbody::Teleport(const Vector3& p, const Quaternion& q) {
    hasPendingMove_ = false;
    // Cleared before the sync: if the target happened to equal the drawn pose, SyncTransform would
    // see no move and leave the body at the physics pose.
    showingInterpolated_ = false;
    transform().SetPositionAndRotation(p, q);
    SyncTransform();
}

bool Rigidbody::MovedByGame(const Vector3& shownPosition, const Quaternion& shownRotation) const {
    const Transform& t = transform();
    // Exact comparison without tolerance, so the poses passed in must be ones read back from the
    // Transform or taken from it.
    return t.position() != shownPosition || t.rotation() != shownRotation;
}

void Rigidbody::ShowInterpolatedPose(float fraction) {
    if (!body_ || !world_ || !interpolates()) return;
    // A move made since the world last wrote the pose wins: take it over as a teleport first.
    if (hasPendingMove_ || MovedByGame(lastPosition_, lastRotation_)) SyncTransform();
    Transform& t = transform();
    // With the step going from x = 1 to x = 2, a fraction of 0.25 draws the object at x = 1.25.
    // The Bullet body and lastPosition_ stay at the physics pose.
    const Vector3 p = glm::mix(stepFromPosition_, stepToPosition_, fraction);
    const Quaternion q = glm::slerp(stepFromRotation_, stepToRotation_, fraction);
    t.SetPositionAndRotation(p, q);
    // Stores what the Transform returns, not p and q, since setting and reading a pose may round
    // and would then look like a move.
    shownPosition_ = t.position();
    shownRotation_ = t.rotation();
    showingInterpolated_ = true;
}

void Rigidbody::RestorePhysicsPose() {
    if (!showingInterpolated_) return;
    // Cleared before SyncTransform runs below, so that it compares against the physics pose and
    // not the drawn one.
    showingInterpolated_ = false;
    if (!body_ || !world_) return;
    if (hasPendingMove_ || MovedByGame(shownPosition_, shownRotation_)) {
        // Moved by the game while drawn: that is where the body goes.
        SyncTransform();
        return;
    }
    Transform& t = transform();
    t.SetPositionAndRotation(lastPosition_, lastRotation_);
    // Read back, so that the next step does not take a rounding difference for a move.
    lastPosition_ = t.position();
    lastRotation_ = t.rotation();
}

// Needs body_ and compound_ to exist. The index in children_ must equal the child index in the
// compound, so both lists grow together here and shrink together in DetachCollider.
void Rigidbody::AttachCollider(Collider& c) {
    // The child's pose in the body frame (centre of mass at the origin).
    const Transform& self = transform();
    const Transform& ct = c.transform();
    const Quaternion inv = glm::inverse(self.rotation());
    const Vector3 relPos = inv * (ct.position() - self.position());
    const Quaternion relRot = inv * ct.rotation();
    const Vector3 scale = glm::abs(ct.lossyScale());
    // Unrotated example: body object at x = 10, collider at x = 12, centre of mass at x = 0.5 and
    // collider centre at zero put the child at 2 - 0.5 = 1.5.
    const btTransform child = btTransform(btQuaternion::getIdentity(), ToBt(-centerOfMass_)) *
                              bt::Pose(relPos, relRot) *
                              btTransform(btQuaternion::getIdentity(), ToBt(c.center * scale));
    c.childIndex_ = static_cast<int>(children_.size());
    compound_->addChildShape(child, c.shape_.get());
    children_.push_back(&c);
    c.inCompound_ = true;
    c.body_ = this;
    // A Bullet body has one friction and one restitution for the whole compound; the first
    // collider attached sets them and later ones leave them as they are.
    if (children_.size() == 1) {
        body_->setFriction(c.material.friction);
        body_->setRestitution(c.material.bounciness);
    }
    UpdateMassProperties();
    if (world_ && world_->bulletWorld()) world_->bulletWorld()->updateSingleAabb(body_.get());
}

void Rigidbody::DetachCollider(Collider& c) {
    const int idx = c.childIndex_;
    // Does nothing for a collider that is not in this compound, so a second detach is harmless.
    if (idx < 0 || idx >= static_cast<int>(children_.size()) || children_[idx] != &c) return;
    // Bullet swaps the last child into the removed slot; mirror that.
    compound_->removeChildShapeByIndex(idx);
    // Removing index 1 of four moves child 3 into slot 1. If c is itself the last child it is
    // assigned to its own slot, which is why its index is reset to -1 only afterwards.
    children_[idx] = children_.back();
    children_[idx]->childIndex_ = idx;
    children_.pop_back();
    c.inCompound_ = false;
    c.childIndex_ = -1;
    c.body_ = nullptr;
    UpdateMassProperties();
}

void Rigidbody::UpdateMassProperties() {
    if (!body_) return;
    // Bullet treats zero mass as immovable, so kinematic bodies get 0 and dynamic ones are held at
    // 1e-4 or more, even if mass is zero or negative.
    const float m = isKinematic ? 0.f : std::max(mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (m > 0) {
        // An override wins over the shape. With neither override nor colliders, a mass of 10 gives
        // 4 on each axis, so the body can still turn under a torque.
        if (inertiaOverride_ != Vector3(0.f))
            inertia = ToBt(inertiaOverride_);
        else if (!children_.empty())
            compound_->calculateLocalInertia(m, inertia);
        else
            inertia = btVector3(m, m, m) * 0.4f;
    }
    body_->setMassProps(m, inertia);
    // Rebuilds the world-space inverse inertia from the new diagonal and the current rotation.
    body_->updateInertiaTensor();
    body_->setAngularFactor(freezeRotation ? 0.f : 1.f);
}

void Rigidbody::ApplyFlags() {
    if (!body_) return;
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    if (isKinematic) {
        body_->setActivationState(DISABLE_DEACTIVATION);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Has to be the forced call: Bullet's setActivationState ignores a change away from
        // DISABLE_DEACTIVATION, so a formerly kinematic body would never be able to sleep.
        body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
    int bflags = body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!useGravity) bflags |= BT_DISABLE_WORLD_GRAVITY;
    body_->setFlags(bflags);
    UpdateMassProperties();
}

void Rigidbody::SetMass(float m) {
    mass = m;
    UpdateMassProperties();
}

void Rigidbody::SetIsKinematic(bool k) {
    if (isKinematic == k) return;
    isKinematic = k;
    if (!body_ || !world_) return;
    ApplyFlags();
    world_->UpdateFilter(*body_);
    // The flag set in ApplyFlags only stops the world from handing its gravity to the body; a
    // value the body already holds has to be zeroed here.
    if (!useGravity) body_->setGravity(btVector3(0, 0, 0));
}

void Rigidbody::SetFreezeRotation(bool f) {
    freezeRotation = f;
    if (body_) body_->setAngularFactor(f ? 0.f : 1.f);
}

void Rigidbody::SetUseGravity(bool g) {
    useGravity = g;
    if (!body_) return;
    ApplyFlags();
    // Written directly because changing the flag alone leaves the body's current gravity in place.
    body_->setGravity(g && world_ ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!body_) {
        centerOfMass_ = local;
        return;
    }
    // Moving the centre from y = 0 to y = -0.5 raises the children by 0.5 in the body frame and
    // lowers the body by 0.5, so the shape stays put in the world.
    const Vector3 delta = local - centerOfMass_;
    centerOfMass_ = local;
    // Children shift the other way; the body frame moves to the new centre.
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        btTransform t = compound_->getChildTransform(i);
        t.setOrigin(t.getOrigin() - ToBt(delta));
        // Passing false skips the bounds update per child; one recalculation after the loop covers
        // them.
        compound_->updateChildTransform(i, t, false);
    }
    compound_->recalculateLocalAabb();
    btTransform w = body_->getWorldTransform();
    w.setOrigin(w.getOrigin() + w.getBasis() * ToBt(delta));
    body_->setWorldTransform(w);
    // Set along with the world pose so that the shift of origin does not count as motion.
    body_->setInterpolationWorldTransform(w);
    UpdateMassProperties();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::SetInertiaTensor(const Vector3& inertia) {
    inertiaOverride_ = inertia;
    UpdateMassProperties();
}

Vector3 Rigidbody::inertiaTensor() const {
    if (!body_) return inertiaOverride_;
    const btVector3 inv = body_->getInvInertiaDiagLocal();
    // Bullet stores inverses, and an inverse of 0 stands for infinite inertia. It is reported as
    // 0, so a kinematic body returns zero on each axis.
    auto recip = [](float v) { return v > 0 ? 1.f / v : 0.f; };
    return {recip(inv.x()), recip(inv.y()), recip(inv.z())};
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : Vector3(0.f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!body_ || isKinematic) return;
    body_->setLinearVelocity(ToBt(v));
    // Setting zero velocity does not wake a sleeping body.
    if (v != Vector3(0.f)) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : Vector3(0.f);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!body_ || isKinematic) return;
    body_->setAngularVelocity(ToBt(w));
    if (w != Vector3(0.f)) body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!body_) return Vector3(0.f);
    // Bullet expects the offset from the centre of mass in world axes, despite the method's name.
    return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetPointVelocityBeforeStep(const Vector3& worldPoint) const {
    // Velocity plus spin times lever arm: at rest but spinning at (0, 0, 2) rad/s, a point 3 m
    // along x moves at (0, 6, 0).
    return preStepVelocity_ + glm::cross(preStepAngularVelocity_, worldPoint - preStepCenter_);
}

Vector3 Rigidbody::position() const {
    if (!body_) return transform().position();
    // Takes the centre-of-mass offset off again. The result is the physics pose, so it can differ
    // from the Transform while a blended pose is drawn.
    const btTransform t =
        body_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-centerOfMass_));
    return FromBt(t.getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!body_) return transform().rotation();
    return FromBt(body_->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& p) {
    // The first of MovePosition and MoveRotation fills in the other half from the Transform; the
    // second keeps what the first stored, so calling both moves and turns the object together.
    if (!hasPendingMove_) pendingRotation_ = transform().rotation();
    pendingPosition_ = p;
    hasPendingMove_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!hasPendingMove_) pendingPosition_ = transform().position();
    pendingRotation_ = q;
    hasPendingMove_ = true;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!body_ || isKinematic) return;
    // The same floor as in UpdateMassProperties, so that the mass cancels out: an acceleration of
    // 2 on 1000 kg becomes a force of 2000, which Bullet divides by 1000 again.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(ToBt(f * m));
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(transform().rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    if (!body_ || isKinematic) return;
    // Lever arm from the centre of mass, in world axes; a force off the centre also turns the
    // body.
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(ToBt(f), rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(ToBt(f * m), rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(ToBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(ToBt(f * m), rel);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!body_ || isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(ToBt(t));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Scale by the inertia so that the change is the same whatever the body's mass.
            const btVector3 local = body_->getWorldTransform().getBasis().transpose() * ToBt(t);
            const Vector3 inertia = inertiaTensor();
            // The inertia is diagonal only in body axes, so the torque is turned into them, scaled
            // and turned back. With a moment of 2 about y, a request of 3 about y becomes a torque
            // of 6, which yields 3.
            const btVector3 scaled =
                body_->getWorldTransform().getBasis() *
                btVector3(local.x() * inertia.x, local.y() * inertia.y, local.z() * inertia.z);
            if (mode == ForceMode::Acceleration)
                body_->applyTorque(scaled);
            else
                body_->applyTorqueImpulse(scaled);
            break;
        }
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(transform().rotation() * t, mode);
}

bool Rigidbody::IsSleeping() const {
    // Without a body this is false, so false does not prove that the object is simulated.
    return body_ && !body_->isActive();
}
void Rigidbody::WakeUp() {
    if (body_ && !isKinematic) body_->activate(true);
}
void Rigidbody::Sleep() {
    if (body_ && !isKinematic) {
        // Velocities are zeroed first, so that a later wake-up does not carry on with the old
        // speed.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotation", &Rigidbody::freezeRotation)
        .Field("interpolation", &Rigidbody::interpolation);
    // Goes through the setter because a new centre must also shift the child shapes and the body;
    // the plain fields above are written directly and do not reach a live body by themselves.
    t.Property<Vector3>(
        "centerOfMass", [](const Rigidbody& r) { return r.centerOfMass(); },
        [](Rigidbody& r, const Vector3& v) { r.SetCenterOfMass(v); });
}

}  // namespace engine
