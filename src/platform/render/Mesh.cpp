/*
 * Computes normals and bounds from a mesh's arrays, numbers its versions, and queues its GPU
 * handles for release when it is destroyed.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine::render {

uint64_t Mesh::FirstVersion() {
    static std::atomic<uint64_t> next{1};
    // The first call gives 16,777,216 and the second 33,554,432, leaving 16,777,216 versions
    // between them. The result is not 0, so it differs from the initial boundsVersion and
    // uploadedVersion.
    return next.fetch_add(1) << 24;
}

Mesh::~Mesh() {
    // Zero means there is nothing to free.
    if (glVao) GpuGarbage::Push(GpuGarbage::Kind::VertexArray, glVao);
    if (glVbo) GpuGarbage::Push(GpuGarbage::Kind::Buffer, glVbo);
    if (glIbo) GpuGarbage::Push(GpuGarbage::Kind::Buffer, glIbo);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
        // larger triangles pull shared vertices more. Legs of 2 and 3 at a right angle add a
        // vector of length 6.
        const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Unused vertices and normals that cancel out point up instead of dividing by zero.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vector3(0.f);
        boundsVersion = version;
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
    // Marks the bounds as current without Touch(), since no uploaded data changed.
    boundsVersion = version;
}

}  // namespace engine::render
