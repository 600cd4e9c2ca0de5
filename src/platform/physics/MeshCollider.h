#pragma once
// A triangle-mesh collider built from a render mesh. A non-convex mesh is static geometry (it never
// becomes part of a dynamic body; on a kinematic body it moves with it). `convex` uses the hull of
// the vertices instead, which can be part of a dynamic body.

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleRayGrid.h"
#include "platform/render/Mesh.h"

class btTriangleIndexVertexArray;

namespace engine {

class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;

    std::shared_ptr<render::Mesh> sharedMesh;
    bool convex = false;

    static void Reflect(TypeBuilder<MeshCollider>& t);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    bool canJoinBody() const override { return convex; }

  private:
    // Bullet keeps pointers into these arrays for the life of the shape.
    mutable std::vector<float> vertices_;
    mutable std::vector<int> indices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    // For short ray casts (the shape's user pointer points here).
    mutable TriangleRayGrid rayGrid_;
};

}  // namespace engine
