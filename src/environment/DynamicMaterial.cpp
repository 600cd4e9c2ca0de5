/*
 * Each enable or disable assigns the matching material to the renderer, if there is one.
 */
#include "environment/DynamicMaterial.h"

void DynamicMaterial::OnEnable() {
    if (meshRenderer) meshRenderer->SetMaterial(activeMaterial);
}

void DynamicMaterial::OnDisable() {
    if (meshRenderer) meshRenderer->SetMaterial(defaultMaterial);
}
