#pragma once
// A tuning option that swaps a material: while selected, `materialModel`'s renderer draws with
// `material` (the tinted glass, for example). Deselection changes nothing: the option selected
// next applies its own material.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"

class MaterialPart : public engine::Behaviour {
  public:
    std::shared_ptr<engine::render::Material> material;
    engine::Ref<engine::GameObject> materialModel;

    void Awake() override;
    void OnBtnPart(bool selected);
    static void Reflect(engine::TypeBuilder<MaterialPart>& t);
};
