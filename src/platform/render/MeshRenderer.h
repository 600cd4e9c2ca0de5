#pragma once
// Draws the mesh of the object's MeshFilter with one material per sub-mesh.
//
// sharedMaterials are shared with every renderer that uses them; material() / materials() give
// this renderer its own instances (made on first use), so changing them touches nothing else.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace engine::render {

class Mesh;
class MeshFilter;
class RenderWorld;

class MeshRenderer : public Behaviour {
  public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The first material as this renderer's own instance (none without materials).
    std::shared_ptr<Material> material();
    // Sets the first material as given (no copy).
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // Every material as an own instance.
    const std::vector<std::shared_ptr<Material>>& materials();

    // Seen by any camera in the last rendered frame.
    bool isVisible() const;

    // The MeshFilter on the same object (looked up once, then kept while it lives).
    MeshFilter* filter() const;
    // World-space bounds of the mesh (false without a mesh).
    bool WorldBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    // Nothing on the object but the mesh's own components (filter, renderer, text): nobody hears
    // its visibility callbacks, so a renderer that draws nothing may leave it unculled.
    bool OnlyMeshComponents() const;

    // Renderer bookkeeping.
    bool visibilityOnDemand_ = false;  // culled when isVisible asks (null renderer)
    bool visibleThisFrame_ = false;
    bool visible_ = false;
    int registryIndex_ = -1;
    // World bounds as last computed, for the transform pose and mesh version they were made from.
    Vector3 worldMin_{0.f}, worldMax_{0.f};
    uint64_t boundsPose_ = 0, boundsMeshVersion_ = 0;
    const Mesh* boundsMesh_ = nullptr;

  private:
    std::vector<bool> instanced_;
    mutable Ref<MeshFilter> filter_;
    mutable size_t checkedComponents_ = 0;
    mutable bool onlyMesh_ = false;
};

}  // namespace engine::render
