#pragma once
// The physics world of the running scene, on Bullet. Stepped by the engine at the fixed step:
//   1. game-moved objects (kinematic bodies, static colliders, teleported bodies) go into Bullet;
//   2. Bullet steps once by exactly the fixed step;
//   3. dynamic bodies write their pose to their Transforms;
//   4. trigger enter / stay / exit and collision enter go to the components of both sides,
//      and each body's contact listener hears about every touching pair.
// After the frame's last step, bodies with interpolation show a pose between their last two
// states until the end of the frame (Rigidbody explains it).
// Triggers and collision events need a rigid body (dynamic or kinematic) on at least one side.
// A 32x32 layer matrix decides which layers meet; ray casts filter by a layer mask.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public Subsystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world registered with the engine; one is created and registered on first use.
    static PhysicsWorld& Get(Engine& engine);

    // Subsystem.
    void OnFixedStep(float dt) override;
    void OnFixedStepsDone() override;
    void OnFrameEnd() override;
    void OnSceneUnloading() override;
    void OnSceneLoaded() override;
    int order() const override { return -100; }

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    // Layer collision matrix (all layers meet by default).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersMeet(int layerA, int layerB) const;

    // Ray casts. `direction` need not be normalised. Hits on layers outside `layerMask` are skipped.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = INFINITY, int layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide,
                 const Rigidbody* ignore = nullptr) const;
    // Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
        int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) const;
    // The same into a buffer the caller keeps (no allocation once it has grown); returns the count.
    size_t RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                      float maxDistance = INFINITY, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) const;

    // Counters (tests, benchmarks, the inspector).
    size_t bodyCount() const { return bodies_.size(); }
    // Every body in the world (in no particular order; do not add or remove bodies while looping).
    const std::vector<Rigidbody*>& bodies() const { return bodies_; }
    size_t colliderCount() const { return colliders_.size(); }
    int64_t stepCount() const { return steps_; }
    float lastStepDt() const { return lastDt_; }

    // Bullet access for packages built on top (vehicle wheels cast through it).
    btDiscreteDynamicsWorld* bulletWorld() const { return world_.get(); }

    // Used by Collider and Rigidbody.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // The collider behind a Bullet object (and compound child index).
    static Collider* ColliderOf(const btCollisionObject* obj, int childIndex);
    void UpdateFilter(btCollisionObject& obj) const;

  private:
    struct Pair {
        Ref<Collider> a, b;  // a has the lower instance id
        uint64_t key[2] = {0, 0};
        bool trigger = false;
        bool isNew = false;
        Vector3 point{0.f};
        Vector3 normalA{0.f};  // points towards a
        float impulse = 0;
    };
    void SyncIn(float dt);
    void SyncOut();
    void CollectContacts();
    void Dispatch();
    void PurgePairs(Collider& c, bool notify);
    void SendTrigger(int kind, Collider& self, Collider& other);
    void SendCollisionEnter(Collider& self, Collider& other, const Collision& collision);
    void SetupWorld();
    void DetachCollider(Collider& c);  // out of the world, contacts kept
    void CastRay(void* callback) const;
    void DetachAll();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    Vector3 gravity_{0.f, -9.81f, 0.f};
    std::array<uint32_t, 32> layerMatrix_;  // bit b of row a: layers a and b meet
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;

    std::vector<Pair> current_, previous_;
    std::vector<size_t> exits_;  // indices into previous_ of pairs that ended this step
    std::vector<Ref<Collider>> removedWhileDispatching_;
    bool dispatching_ = false;
    bool unloading_ = false;
    int64_t steps_ = 0;
    float lastDt_ = 0;
};

}  // namespace engine
