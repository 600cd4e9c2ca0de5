/*
 * Enabling saves each material's emission colour the first time and then overwrites it; disabling
 * writes the saved colour back.
 */
#include "environment/DynamicMaterials.h"

namespace {
const std::string kEmissionColor = "_EmissionColor";
}

void DynamicMaterials::OnEnable() {
    for (auto& e : dynamicMaterials) {
        if (!e.material) continue;
        // Captures only once. On a later enable the saved colour is kept, so a change made to the
        // material in between does not become the new default.
        if (!e.emissionColor.captured) {
            e.emissionColor.defaultColor = e.material->GetColor(kEmissionColor);
            e.emissionColor.captured = true;
        }
        e.material->SetColor(kEmissionColor, e.emissionColor.color);
    }
}

void DynamicMaterials::OnDisable() {
    for (auto& e : dynamicMaterials)
        if (e.material && e.emissionColor.captured)
            e.material->SetColor(kEmissionColor, e.emissionColor.defaultColor);
}
