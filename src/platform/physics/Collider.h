#pragma once
// Base of every collider component. A collider joins the scene's physics world while it is enabled
// and its object is active. Solid colliders under an active Rigidbody become part of that body;
// every other collider (static geometry, trigger volumes, triangle meshes) is its own world object
// that follows its Transform.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicMaterial.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Settings.
    bool isTrigger = false;
    Vector3 center{0.f};  // offset of the shape in the object's coordinates
    PhysicMaterial material;

    // The rigid body this collider is part of (or moves with, for triggers), if any.
    Rigidbody* attachedRigidbody() const { return body_; }
    PhysicsWorld* world() const { return world_; }
    bool inWorld() const { return world_ != nullptr; }

    // World-space bounds of the shape (zero box when not in the world).
    void GetBounds(Vector3& min, Vector3& max) const;
    // The nearest point on the collider to `p` within the bounds (cheap: bounding box).
    Vector3 ClosestPointOnBounds(const Vector3& p) const;

    // Call after changing the shape's settings (or giving a mesh collider its mesh).
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t);

  protected:
    // The shape at the given world scale of the object.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Triangle meshes never join a compound body.
    virtual bool canJoinBody() const { return true; }

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;  // attached rigid body (compound child or follower)
    bool inCompound_ = false;    // shape is a child of body_'s compound
    int childIndex_ = -1;        // index in the compound
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own world object when not in a compound
    Vector3 lastPosition_{0.f};
    Quaternion lastRotation_{1.f, 0.f, 0.f, 0.f};
    size_t worldSlot_ = 0;  // index in the world's collider list
};

}  // namespace engine
