/*
 * Builds the Bullet shape for a mesh, either a convex hull of its points or a triangle mesh with a
 * bounding volume tree. The hull holds its own points, but the triangle shape refers to arrays and
 * a ray grid kept in this component, which therefore must outlive it. A null shape means that the
 * mesh has nothing usable.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

MeshCollider::MeshCollider() = default;
// The base destructor would be too late for this, as it runs after this class's members are
// destroyed.
MeshCollider::~MeshCollider() {
    // The shape points into our arrays: leave the world before they go.
    if (world()) OnDisable();
}

// The scale is baked into the vertices, so another scale needs a new shape. Building a triangle
// mesh overwrites the arrays that an earlier triangle shape still points to.
std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (!sharedMesh || sharedMesh->positions.empty()) {
        Log::Warning("MeshCollider on " + gameObject().name() + " has no mesh; it takes no part in physics");
        return nullptr;
    }
    const auto& pos = sharedMesh->positions;
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which are computed once after the last point.
        for (const Vector3& p : pos)
            hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    const auto& idx = sharedMesh->indices;
    if (idx.size() < 3) {
        Log::Warning("MeshCollider on " + gameObject().name() + ": mesh has no triangles");
        return nullptr;
    }
    vertices_.clear();
    vertices_.reserve(pos.size() * 3);
    for (const Vector3& p : pos) {
        vertices_.push_back(p.x * scale.x);
        vertices_.push_back(p.y * scale.y);
        vertices_.push_back(p.z * scale.z);
    }
    indices_.clear();
    // Leftover indices are dropped: 7 indices make 2 triangles and 6 are read.
    const size_t triCount = idx.size() / 3;
    indices_.reserve(triCount * 3);
    for (size_t i = 0; i < triCount * 3; ++i) {
        if (idx[i] >= pos.size()) {
            Log::Error("MeshCollider on " + gameObject().name() + ": triangle index " +
                       std::to_string(idx[i]) + " is outside the mesh's " + std::to_string(pos.size()) +
                       " vertices");
            return nullptr;
        }
        indices_.push_back(static_cast<int>(idx[i]));
    }
    // Bullet keeps these pointers instead of copying, so both vectors must be complete and stay
    // unchanged from here on.
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(triCount), indices_.data(),
                                                              3 * sizeof(int), static_cast<int>(pos.size()),
                                                              vertices_.data(), 3 * sizeof(float));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
    rayGrid_.Build(vertices_, indices_);
    if (!rayGrid_.empty()) shape->setUserPointer(&rayGrid_);
    return shape;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Field("convex", &MeshCollider::convex);
}

}  // namespace engine
