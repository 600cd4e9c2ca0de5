/*
 * Ties a collider's enabled state to its membership in the engine's physics world and answers
 * bounds queries from the live Bullet shape. Enabling adds the collider, disabling or destroying
 * removes it, and Rebuild does both in a row so that the shape is created again from the current
 * settings. The world fills in the private state (world, body, own object or compound slot) that
 * the bounds code reads.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has left the world already; this covers teardown paths that skip it.
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get(engine()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::Rebuild() {
    if (!world_) {
        // Not in the world yet (e.g. a mesh collider that got its mesh only now).
        if (isActiveAndEnabled()) PhysicsWorld::Get(engine()).AddCollider(*this);
        return;
    }
    // Removal clears world_, so the pointer is kept in a local for the add that follows.
    PhysicsWorld* w = world_;
    w->RemoveCollider(*this);
    w->AddCollider(*this);
}

void Collider::GetBounds(Vector3& min, Vector3& max) const {
    min = max = Vector3(0.f);
    if (!world_ || !shape_) return;
    btTransform t;
    if (object_) {
        t = object_->getWorldTransform();
    } else if (body_ && inCompound_ && body_->compound_ && body_->body_) {
        // A compound child has no world object of its own; its pose is the body's pose times the
        // child's transform inside the compound.
        t = body_->body_->getWorldTransform() * body_->compound_->getChildTransform(childIndex_);
    } else {
        return;
    }
    btVector3 a, b;
    shape_->getAabb(t, a, b);
    min = bt::FromBt(a);
    max = bt::FromBt(b);
}

// Outside the world the bounds are a zero box, so the result is then the origin whatever p is.
Vector3 Collider::ClosestPointOnBounds(const Vector3& p) const {
    Vector3 mn, mx;
    GetBounds(mn, mx);
    return glm::clamp(p, mn, mx);
}

namespace {
std::string SurfaceName(GroundSurface s) {
    return s == GroundSurface::Soft ? "soft" : "hard";
}
}  // namespace

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    t.Property<std::string>(
        "material", [](const Collider& c) { return c.material.name; },
        [](Collider& c, const std::string& name) {
            // A known name loads the whole preset and overwrites friction, bounciness, surface and
            // grip set before it; an unknown name changes the name alone.
            if (name == "Asphalt")
                c.material = PhysicMaterial::Asphalt();
            else if (name == "Grass")
                c.material = PhysicMaterial::Grass();
            else if (name == "Sand")
                c.material = PhysicMaterial::Sand();
            else
                c.material.name = name;
        });
    t.Property<float>(
        "friction", [](const Collider& c) { return c.material.friction; },
        [](Collider& c, const float& v) { c.material.friction = v; });
    t.Property<float>(
        "bounciness", [](const Collider& c) { return c.material.bounciness; },
        [](Collider& c, const float& v) { c.material.bounciness = v; });
    t.Property<std::string>(
        "surface", [](const Collider& c) { return SurfaceName(c.material.surface); },
        [](Collider& c, const std::string& v) {
            c.material.surface = v == "soft" ? GroundSurface::Soft : GroundSurface::Hard;
        });
    t.Property<float>(
        "grip", [](const Collider& c) { return c.material.grip; },
        [](Collider& c, const float& v) { c.material.grip = v; });
}

}  // namespace engine
