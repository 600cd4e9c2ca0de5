/*
 * Answers short ray casts against a static triangle mesh from a flat grid of cells over x and z.
 * Build prepares the triangles for testing, picks a cell size and lists each triangle under the
 * cells its grown box touches. Cast reads what Build left and looks only at the cells under the
 * segment's own box. TooLong means the grid gives no answer and the caller must ask Bullet, be it
 * for a wide ray, a close call or an empty grid.
 */
#include "platform/physics/TriangleRayGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rays whose box covers more cells than this go through Bullet's tree instead.
constexpr int kMaxCellsPerRay = 9;
constexpr int kMaxCells = 1 << 18;

// `i` is a vertex number, so vertex 2 reads floats 6, 7 and 8; it must lie inside the array.
btVector3 Vertex(const std::vector<float>& v, int i) {
    const size_t k = static_cast<size_t>(i) * 3;
    return btVector3(v[k], v[k + 1], v[k + 2]);
}

}  // namespace

void TriangleRayGrid::Build(const std::vector<float>& vertices, const std::vector<int>& indices) {
    // Cleared before any early return, so a mesh without triangles leaves an empty grid and Cast
    // answers TooLong.
    list_.clear();
    cells_.clear();
    triangles_.clear();
    const size_t triCount = indices.size() / 3;
    if (triCount == 0 || vertices.empty()) return;

    // Each triangle's box from above is grown a little: Bullet's triangle test takes points a hair
    // outside an edge, and its tree's boxes are rounded outwards.
    list_.resize(triCount);
    std::vector<float> sizes;
    sizes.reserve(triCount);
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (size_t t = 0; t < triCount; ++t) {
        Triangle& tri = list_[t];
        tri.v0 = Vertex(vertices, indices[t * 3]);
        tri.v1 = Vertex(vertices, indices[t * 3 + 1]);
        tri.v2 = Vertex(vertices, indices[t * 3 + 2]);
        // As btTriangleRaycastCallback::processTriangle starts.
        const btVector3 v10 = tri.v1 - tri.v0;
        const btVector3 v20 = tri.v2 - tri.v0;
        tri.normal = v10.cross(v20);
        tri.dist = tri.v0.dot(tri.normal);
        // The three edge values in Cast add up to about this squared length, so the tolerance
        // scales with the triangle. Legs of 2 at a right angle give a normal of length 4, hence 16
        // and a tolerance of -0.0016.
        btScalar tolerance = tri.normal.length2();
        tolerance *= btScalar(-0.0001);
        tri.tolerance = tolerance;
        tri.x0 = std::min({tri.v0.x(), tri.v1.x(), tri.v2.x()});
        tri.x1 = std::max({tri.v0.x(), tri.v1.x(), tri.v2.x()});
        tri.z0 = std::min({tri.v0.z(), tri.v1.z(), tri.v2.z()});
        tri.z1 = std::max({tri.v0.z(), tri.v1.z(), tri.v2.z()});
        // A box 4 by 1 grows by 0.01 + 0.04 = 0.05 on each side, to 4.1 by 1.1. An upright
        // triangle, flat from above, gets some width too.
        const float grow = 0.01f + 0.01f * std::max(tri.x1 - tri.x0, tri.z1 - tri.z0);
        tri.x0 -= grow;
        tri.z0 -= grow;
        tri.x1 += grow;
        tri.z1 += grow;
        sizes.push_back(std::min(tri.x1 - tri.x0, tri.z1 - tri.z0));
        minX = std::min(minX, tri.x0);
        minZ = std::min(minZ, tri.z0);
        maxX = std::max(maxX, tri.x1);
        maxZ = std::max(maxZ, tri.z1);
    }
    // With an infinite bound no cell size would work. cells_ is still empty here, so Cast answers
    // TooLong.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ)) {
        list_.clear();
        return;
    }

    // Cells about as wide as a typical triangle is narrow, within a budget of cells.
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    // The median, so a few huge triangles do not widen the cells: narrow sides of 0.2, 1.1 and 40
    // give 1.1.
    float cell = std::max(0.5f, sizes[sizes.size() / 2]);
    // A mesh 2000 by 2000 with cells of 0.5 would need 4001 x 4001 of them; three doublings give
    // cells of 4 and 501 x 501, within the budget.
    const float w = maxX - minX, d = maxZ - minZ;
    while ((std::floor(w / cell) + 1) * (std::floor(d / cell) + 1) > kMaxCells) cell *= 2;
    cellSize_ = cell;
    minX_ = minX;
    minZ_ = minZ;
    nx_ = static_cast<int>(std::floor(w / cell)) + 1;
    nz_ = static_cast<int>(std::floor(d / cell)) + 1;

    // Both passes below must use this same range, or the fill would not match the counted room.
    auto cellRange = [&](const Triangle& b, int& ix0, int& iz0, int& ix1, int& iz1) {
        ix0 = std::clamp(static_cast<int>(std::floor((b.x0 - minX_) / cellSize_)), 0, nx_ - 1);
        ix1 = std::clamp(static_cast<int>(std::floor((b.x1 - minX_) / cellSize_)), 0, nx_ - 1);
        iz0 = std::clamp(static_cast<int>(std::floor((b.z0 - minZ_) / cellSize_)), 0, nz_ - 1);
        iz1 = std::clamp(static_cast<int>(std::floor((b.z1 - minZ_) / cellSize_)), 0, nz_ - 1);
    };
    // Count, then fill (compressed rows).
    std::vector<uint32_t> counts(static_cast<size_t>(nx_) * nz_ + 1, 0);
    for (const Triangle& b : list_) {
        int ix0, iz0, ix1, iz1;
        cellRange(b, ix0, iz0, ix1, iz1);
        for (int z = iz0; z <= iz1; ++z)
            for (int x = ix0; x <= ix1; ++x) ++counts[static_cast<size_t>(z) * nx_ + x + 1];
    }
    // Cell c was counted in slot c + 1, so the running sum makes slot c its first entry: 2, 0 and
    // 3 triangles are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    // Copied before the fill, which moves each start in counts forward as a write position.
    cells_ = counts;
    triangles_.resize(cells_.back());
    for (size_t t = 0; t < triCount; ++t) {
        int ix0, iz0, ix1, iz1;
        cellRange(list_[t], ix0, iz0, ix1, iz1);
        for (int z = iz0; z <= iz1; ++z)
            for (int x = ix0; x <= ix1; ++x) triangles_[counts[static_cast<size_t>(z) * nx_ + x]++] = static_cast<uint32_t>(t);
    }
}

// Only on Hit are both outputs meaningful: normal may have been overwritten by a candidate when
// the result is TooLong.
TriangleRayGrid::Result TriangleRayGrid::Cast(const btVector3& from, const btVector3& to, float maxFraction,
                                              float& fraction, btVector3& normal) const {
    if (cells_.empty()) return Result::TooLong;
    const float x0 = std::min(from.x(), to.x()), x1 = std::max(from.x(), to.x());
    const float z0 = std::min(from.z(), to.z()), z1 = std::max(from.z(), to.z());
    const float maxX = minX_ + cellSize_ * static_cast<float>(nx_), maxZ = minZ_ + cellSize_ * static_cast<float>(nz_);
    if (x1 < minX_ || z1 < minZ_ || x0 > maxX || z0 > maxZ) return Result::Missed;  // beside the mesh
    // Kept as floats until the span is known to be small, as a huge value does not fit an int. The
    // negated tests also send a NaN span to TooLong.
    const float fx0 = std::floor((x0 - minX_) / cellSize_), fx1 = std::floor((x1 - minX_) / cellSize_);
    const float fz0 = std::floor((z0 - minZ_) / cellSize_), fz1 = std::floor((z1 - minZ_) / cellSize_);
    if (!(fx1 - fx0 < kMaxCellsPerRay) || !(fz1 - fz0 < kMaxCellsPerRay)) return Result::TooLong;
    const int ix0 = std::clamp(static_cast<int>(fx0), 0, nx_ - 1), ix1 = std::clamp(static_cast<int>(fx1), 0, nx_ - 1);
    const int iz0 = std::clamp(static_cast<int>(fz0), 0, nz_ - 1), iz1 = std::clamp(static_cast<int>(fz1), 0, nz_ - 1);
    if ((ix1 - ix0 + 1) * (iz1 - iz0 + 1) > kMaxCellsPerRay) return Result::TooLong;

    float best = maxFraction;
    bool hit = false;
    // Bullet's tree may leave out a triangle that its test would take only by the edge tolerance
    // (the point a hair outside); and of two triangles at (nearly) the same distance it keeps the
    // first in its own order, as the hit's distance is rounded. Such rays go to Bullet, so that the
    // answer is always its answer.
    constexpr float kNear = 2e-6f;
    bool bestInside = false;
    size_t bestTriangle = 0;
    float second = INFINITY;  // the nearest other triangle's distance
    for (int z = iz0; z <= iz1; ++z) {
        for (int x = ix0; x <= ix1; ++x) {
            const size_t c = static_cast<size_t>(z) * nx_ + x;
            for (uint32_t k = cells_[c]; k < cells_[c + 1]; ++k) {
                const size_t t = triangles_[k];
                // Otherwise the best triangle, met again in the next cell, would count as its own
                // rival and turn a clear hit into TooLong.
                if (hit && t == bestTriangle) continue;  // in more than one cell
                const Triangle& tri = list_[t];
                if (tri.x1 < x0 || tri.x0 > x1 || tri.z1 < z0 || tri.z0 > z1) continue;  // beside the ray
                // Bullet's btTriangleRaycastCallback::processTriangle, with no flags.
                const btVector3& vert0 = tri.v0;
                const btVector3& vert1 = tri.v1;
                const btVector3& vert2 = tri.v2;
                btVector3 triangleNormal = tri.normal;
                const btScalar dist = tri.dist;
                btScalar distA = triangleNormal.dot(from);
                distA -= dist;
                btScalar distB = triangleNormal.dot(to);
                distB -= dist;
                if (distA * distB >= btScalar(0.0)) continue;  // both ends on one side
                // The signs differ here, so this is not zero and the distance lies between 0 and
                // 1: 3 above and 1 below give 3 / 4 = 0.75.
                const btScalar projLength = distA - distB;
                const btScalar distance = distA / projLength;
                if (!(distance < maxFraction)) continue;
                // Slightly farther candidates pass, so that near ties are noticed: with best at
                // 0.5 the limit is 0.500001.
                if (hit && !(distance <= best + best * kNear)) continue;
                const btScalar edgeTolerance = tri.tolerance;
                btVector3 point;
                point.setInterpolate3(from, to, distance);
                const btVector3 v0p = vert0 - point;
                const btVector3 v1p = vert1 - point;
                const btVector3 cp0 = v0p.cross(v1p);
                const btScalar e0 = cp0.dot(triangleNormal);
                if (!(e0 >= edgeTolerance)) continue;
                const btVector3 v2p = vert2 - point;
                const btVector3 cp1 = v1p.cross(v2p);
                const btScalar e1 = cp1.dot(triangleNormal);
                if (!(e1 >= edgeTolerance)) continue;
                const btVector3 cp2 = v2p.cross(v0p);
                const btScalar e2 = cp2.dot(triangleNormal);
                if (!(e2 >= edgeTolerance)) continue;
                if (hit && !(distance < best)) {
                    second = std::min(second, distance);
                    continue;
                }
                if (hit) second = std::min(second, best);
                triangleNormal.normalize();
                normal = distA <= btScalar(0.0) ? -triangleNormal : triangleNormal;
                best = distance;
                bestTriangle = t;
                bestInside = e0 >= 0 && e1 >= 0 && e2 >= 0;
                hit = true;
            }
        }
    }
    // With best at 0.5, a rival at 0.5000005 leaves the order to Bullet, and so does a point
    // accepted only by tolerance.
    if (hit && (!bestInside || second <= best + best * kNear)) return Result::TooLong;
    if (!hit) return Result::Missed;
    fraction = best;
    return Result::Hit;
}

}  // namespace engine
