/*
 * Puts the option's textures on the model's material when the option is selected, and ignores the
 * message when it is deselected.
 */
#include "garage/TexturedPart.h"

#include "garage/CarPartCategories.h"
#include "platform/render/MeshRenderer.h"

void TexturedPart::Reflect(engine::TypeBuilder<TexturedPart>& t) {
    t.Field("tuningTexture", &TexturedPart::tuningTexture)
        .Field("tuningIlluminTexture", &TexturedPart::tuningIlluminTexture)
        .Field("texturingModel", &TexturedPart::texturingModel);
}

void TexturedPart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
}

// Model, renderer and material are looked up at each selection; if one is missing, the method ends
// before either texture is set.
void TexturedPart::OnBtnPart(bool selected) {
    if (!selected || !texturingModel) return;
    auto* r = texturingModel->GetComponent<engine::render::MeshRenderer>();
    auto m = r ? r->material() : nullptr;
    if (!m) return;
    m->SetMainTexture(tuningTexture);
    // The renderer's emission mask is "_EmissionMap".
    if (tuningIlluminTexture) m->SetTexture("_EmissionMap", tuningIlluminTexture);
}
