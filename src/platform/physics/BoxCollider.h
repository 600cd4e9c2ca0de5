#pragma once
// A box collider: `size` is the full edge length per axis, before the object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 size{1.f, 1.f, 1.f};
    static void Reflect(TypeBuilder<BoxCollider>& t);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
};

}  // namespace engine
