#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(bt::ToBt(half));
    // Thin boxes (floors, walls) need a margin smaller than their half thickness.
    const float minHalf = std::min(half.x, std::min(half.y, half.z));
    shape->setMargin(std::min(0.04f, minHalf * 0.5f));
    return shape;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("size", &BoxCollider::size);
}

}  // namespace engine
