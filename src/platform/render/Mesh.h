#pragma once
// CPU-side triangle mesh. The renderer uploads it lazily and again whenever `version` changes, so
// deformation (dents) and generated geometry just edit the arrays and call Touch().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GpuHandle.h"

namespace engine::render {

class Mesh {
  public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    ~Mesh();

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // empty: computed by RecalculateNormals
    std::vector<Vector2> uvs;       // optional
    std::vector<Color> colors;      // optional per-vertex colour
    std::vector<uint32_t> indices;  // triangles
    // Sub-meshes: index ranges that take material i of the renderer (one range covering all when empty).
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;

    void RecalculateNormals();
    void RecalculateBounds();
    void Touch() { ++version; }
    std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

    Vector3 boundsMin{0.f}, boundsMax{0.f};
    // Each mesh counts its versions in a range of its own, so a (mesh address, version) pair seen
    // once is never seen again for other contents, even where a new mesh reuses the address.
    uint64_t version = FirstVersion();
    // Renderer-private handles.
    // Renderer-private handles (a copy starts without them and is uploaded on its own).
    GpuHandle<uint32_t> glVao = 0, glVbo = 0, glIbo = 0;
    GpuStamp uploadedVersion = 0;
    uint64_t boundsVersion = 0;  // `version` the bounds were last computed for

  private:
    static uint64_t FirstVersion();
};

}  // namespace engine::render
