/*
 * Both materials come from fields, and the renderer's own material is never read or remembered.
 * After a disable the renderer therefore shows defaultMaterial, whatever it had before the first
 * enable.
 */
#pragma once
// Swaps a renderer's material when the component is enabled (activeMaterial) or disabled
// (defaultMaterial).

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class DynamicMaterial : public engine::Behaviour {
  public:
    // May be empty, in which case enabling and disabling do nothing.
    engine::Ref<engine::render::MeshRenderer> meshRenderer;
    std::shared_ptr<engine::render::Material> activeMaterial;
    std::shared_ptr<engine::render::Material> defaultMaterial;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<DynamicMaterial>& t) {
        t.Field("meshRenderer", &DynamicMaterial::meshRenderer)
            .Field("activeMaterial", &DynamicMaterial::activeMaterial)
            .Field("defaultMaterial", &DynamicMaterial::defaultMaterial);
    }
};
