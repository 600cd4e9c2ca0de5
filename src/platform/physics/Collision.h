#pragma once
// What a component learns about a contact (OnCollisionEnter) and about a ray hit.

#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.f};
    Vector3 normal{0.f};  // points away from the other collider, towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative when penetrating
};

// Passed to OnCollisionEnter of the components of each side. Every pointer refers to the *other*
// side of the contact; `contacts` are seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // none when the other side is static
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0.f};  // velocity of the other side relative to this one at the contact
    Vector3 impulse{0.f};           // total impulse applied to this side in the step
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

enum class QueryTriggerInteraction { Collide, Ignore };

// Every layer (the game's layer masks are 32-bit, one bit per layer; -1 = all).
constexpr int kAllLayers = -1;
inline bool LayerInMask(int mask, int layer) {
    const unsigned bit = 1u << (static_cast<unsigned>(layer) & 31u);
    return (static_cast<unsigned>(mask) & bit) != 0;
}

}  // namespace engine
