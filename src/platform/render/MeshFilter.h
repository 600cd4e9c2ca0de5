#pragma once
// Holds the mesh a MeshRenderer on the same object draws.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Primitives.h"

namespace engine::render {

class MeshFilter : public Component {
  public:
    // The shared mesh (several objects may draw one).
    std::shared_ptr<Mesh> sharedMesh;
    // This object's own copy, made on first use (for deformation); none without a mesh.
    Mesh* mesh();

    static void Reflect(TypeBuilder<MeshFilter>& t);

  private:
    bool ownsMesh_ = false;
};

}  // namespace engine::render
