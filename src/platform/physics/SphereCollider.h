#pragma once
// A sphere collider; the radius is scaled by the largest axis of the object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    static void Reflect(TypeBuilder<SphereCollider>& t);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
};

}  // namespace engine
