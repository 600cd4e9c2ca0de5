#pragma once
// A uniform grid over a static triangle mesh, seen from above (x and z of the mesh's own frame),
// for short ray casts: a wheel's ray meets the few triangles of one or two cells instead of walking
// the mesh's whole tree. The triangle test is the one Bullet's mesh ray cast uses, step for step,
// so a ray gets exactly the hit it would get there (nearest triangle, its fraction and normal).
// Rays that cross many cells are left to Bullet.

#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

namespace engine {

class TriangleRayGrid {
  public:
    // `vertices` x, y, z per vertex, `indices` three per triangle.
    void Build(const std::vector<float>& vertices, const std::vector<int>& indices);
    bool empty() const { return cells_.empty(); }

    enum class Result { Missed, Hit, TooLong };
    // The nearest triangle the segment from..to (mesh frame) crosses before `maxFraction`: its
    // fraction along the segment and its unit normal facing the ray's start.
    Result Cast(const btVector3& from, const btVector3& to, float maxFraction, float& fraction,
                btVector3& normal) const;

  private:
    // A triangle as Bullet's test starts with it: corners, the unnormalised normal (edge 1 x
    // edge 2), its plane's offset and the edge tolerance; and its box from above, grown.
    struct Triangle {
        btVector3 v0, v1, v2, normal;
        float dist, tolerance;
        float x0, z0, x1, z1;
    };
    std::vector<Triangle> list_;
    float minX_ = 0, minZ_ = 0, cellSize_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> cells_;      // per cell: first entry in triangles_ (nx*nz + 1 offsets)
    std::vector<uint32_t> triangles_;  // triangle numbers, cell by cell
};

}  // namespace engine
