/*
 * Gives an object a private mesh on demand: mesh() puts the clone into sharedMesh itself, so
 * whatever reads sharedMesh gets the deformed copy.
 */
#include "platform/render/MeshFilter.h"

namespace engine::render {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (!ownsMesh_) {
        sharedMesh = sharedMesh->Clone();
        ownsMesh_ = true;
    }
    return sharedMesh.get();
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Property<std::shared_ptr<Mesh>>(
        "mesh", [](const MeshFilter& f) { return f.sharedMesh; },
        [](MeshFilter& f, const std::shared_ptr<Mesh>& m) {
            f.sharedMesh = m;
            // The assigned mesh may be shared, so the next mesh() must clone again.
            f.ownsMesh_ = false;
        });
}

}  // namespace engine::render
