#pragma once
// A capsule collider: `height` is the total length including both caps, along axis `direction`
// (0 = x, 1 = y, 2 = z).

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
};

}  // namespace engine
