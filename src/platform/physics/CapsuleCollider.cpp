/*
 * Turns the radius, total height and axis settings into one of Bullet's capsule shapes, whose
 * length is measured between the cap centres and not tip to tip.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"

namespace engine {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on " + gameObject().name() + ": direction " +
                     std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    const float along = scale[axis];
    // A capsule's cross-section stays round, so the larger of the two sideways scales is applied
    // to the radius.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(1e-3f, radius * across);
    // Height 2 and radius 0.5 at scale 1 leave 2 - 1 = 1. If the caps alone exceed the height,
    // this is 0 and the shape is a sphere.
    const float cylinder = std::max(0.f, height * along - 2.f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
