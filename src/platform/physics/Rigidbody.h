#pragma once
// A rigid body. The solid colliders on its object and on descendants without a body of their own
// form its shape. Dynamic bodies move their object's Transform after every physics step; kinematic
// bodies follow their Transform (or MovePosition/MoveRotation) and push dynamic ones.
//
// With `interpolation` on, a dynamic body is drawn between its last two physics states: after the
// frame's physics steps its Transform shows the pose blended by how far time has run into the next
// step, and at the end of the frame it goes back to the physics pose, so FixedUpdate and the
// physics step always see the body where the physics has it. A move of the Transform by the game
// (in any callback) is a teleport: the body jumps there and nothing is drawn in between.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collision.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// One touching pair of a body, reported every physics step to the body's contact listener.
struct ContactReport {
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3 point{0.f};             // mean of the contact points
    Vector3 normal{0.f};            // away from the other side, towards this body
    Vector3 relativeVelocity{0.f};  // other side's point velocity minus this body's
    float impulse = 0;              // total normal impulse in the step
    bool isNew = false;             // first step of this contact
};

class ContactListener {
  public:
    virtual ~ContactListener() = default;
    virtual void OnContact(const ContactReport& report) = 0;
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    // Settings (apply at enable; use the setters to change them on a live body).
    float mass = 1.f;
    float drag = 0.f;           // linear, 1/s
    float angularDrag = 0.05f;  // 1/s
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    void SetMass(float m);
    void SetIsKinematic(bool k);
    void SetFreezeRotation(bool f);
    void SetUseGravity(bool g);
    // Centre of mass in the object's own coordinates (default: the object's origin).
    void SetCenterOfMass(const Vector3& local);
    const Vector3& centerOfMass() const { return centerOfMass_; }
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia (kg m²) around the centre of mass; zero = from the shape.
    void SetInertiaTensor(const Vector3& inertia);
    Vector3 inertiaTensor() const;

    // State.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    // The same with the velocities the body had before the last physics step (impact speeds).
    Vector3 GetPointVelocityBeforeStep(const Vector3& worldPoint) const;
    Vector3 position() const;  // object origin
    Quaternion rotation() const;
    // Takes a move of the object's Transform over at once (the world does it before each step;
    // components that apply forces right after moving the object call it first).
    void SyncTransform();
    // Moves the object and its body at once, keeping the velocity: no sweep through what lies
    // between, and with interpolation nothing drawn between the old place and the new one.
    void Teleport(const Vector3& p, const Quaternion& q);
    // Kinematic: the pose reached in the next step. Dynamic: a teleport.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Forces (accumulated until the next physics step; impulses act at once).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // One listener per body receives every touching pair after each step (vehicle impact reports).
    void SetContactListener(ContactListener* listener) { contactListener_ = listener; }
    ContactListener* contactListener() const { return contactListener_; }

    PhysicsWorld* world() const { return world_; }
    const std::vector<Collider*>& colliders() const { return children_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

  private:
    friend class PhysicsWorld;
    friend class Collider;

    void AttachCollider(Collider& c);
    void DetachCollider(Collider& c);
    void UpdateMassProperties();
    void ApplyFlags();
    // Body frame (centre of mass) <-> object frame.
    void PoseFromObject(Vector3& p, Quaternion& q) const;
    bool interpolates() const { return interpolation == RigidbodyInterpolation::Interpolate && !isKinematic; }
    // Interpolation: show the blended pose after the fixed steps, the physics pose at frame end.
    void ShowInterpolatedPose(float fraction);
    void RestorePhysicsPose();
    // The game moved the Transform away from the pose the world last gave it.
    bool MovedByGame(const Vector3& shownPosition, const Quaternion& shownRotation) const;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;   // colliders in the compound, by child index
    std::vector<Collider*> followers_;  // triggers and meshes that move with this body
    Vector3 centerOfMass_{0.f};
    Vector3 inertiaOverride_{0.f};
    Vector3 lastPosition_{0.f};  // the physics pose of the object, as last written or taken over
    Quaternion lastRotation_{1.f, 0.f, 0.f, 0.f};
    // The object's pose before and after the last physics step (interpolation), and the pose shown.
    Vector3 stepFromPosition_{0.f}, stepToPosition_{0.f};
    Quaternion stepFromRotation_{1.f, 0.f, 0.f, 0.f}, stepToRotation_{1.f, 0.f, 0.f, 0.f};
    bool showingInterpolated_ = false;
    Vector3 shownPosition_{0.f};
    Quaternion shownRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 preStepVelocity_{0.f};
    Vector3 preStepAngularVelocity_{0.f};
    Vector3 preStepCenter_{0.f};
    bool hasPendingMove_ = false;
    Vector3 pendingPosition_{0.f};
    Quaternion pendingRotation_{1.f, 0.f, 0.f, 0.f};
    ContactListener* contactListener_ = nullptr;
    size_t worldSlot_ = 0;
};

}  // namespace engine
