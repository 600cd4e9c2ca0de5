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
    // `vertices` x, y, z per vertex, `indices` three per triangle (both kept by the caller).
    void Build(const std::vector<float>& vertices, const std::vector<int>& indices);
    bool empty() const { return cells_.empty(); }

    enum class Result { Missed, Hit, TooLong };
    // The nearest triangle the segment from..to (mesh frame) crosses before `maxFraction`: its
    // fraction along the segment and its unit normal facing the ray's start.
    Result Cast(const btVector3& from, const btVector3& to, float maxFraction, float& fraction,
                btVector3& normal) const;

  private:
    const std::vector<float>* vertices_ = nullptr;
    const std::vector<int>* indices_ = nullptr;
    float minX_ = 0, minZ_ = 0, cellSize_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<uint32_t> cells_;      // per cell: first entry in triangles_ (nx*nz + 1 offsets)
    std::vector<uint32_t> triangles_;  // triangle numbers, cell by cell
};

}  // namespace engine
