/*
 * Supplies the Bullet sphere for this collider from its radius and the object's scale, and
 * registers the radius for reflection.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    // A zero or negative product still yields a sphere of radius 0.001.
    return std::make_unique<btSphereShape>(std::max(1e-3f, radius * s));
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("radius", &SphereCollider::radius);
}

}  // namespace engine
