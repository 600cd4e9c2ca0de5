/*
 * Puts `material` on the renderer of `materialModel` when an "OnBtnPart" message selects this
 * option; deselecting changes nothing, so the material stays until something else replaces it.
 */
#include "garage/MaterialPart.h"

#include "garage/CarPartCategories.h"
#include "platform/render/MeshRenderer.h"

void MaterialPart::Reflect(engine::TypeBuilder<MaterialPart>& t) {
    t.Field("material", &MaterialPart::material).Field("materialModel", &MaterialPart::materialModel);
}

void MaterialPart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
}

void MaterialPart::OnBtnPart(bool selected) {
    if (!selected || !material || !materialModel) return;
    if (auto* r = materialModel->GetComponent<engine::render::MeshRenderer>()) r->SetSharedMaterial(material);
}
