/*
 * Enabling and disabling both go through Apply, which writes one of two colour sets to the
 * renderer's material.
 */
#include "environment/DynamicShaderColors.h"

void DynamicShaderColors::Apply(bool on) {
    if (!renderer) return;
    auto m = renderer->material();
    if (!m) return;
    // Colours are written in list order, so the last of two entries with the same name wins.
    for (const auto& c : colors) m->SetColor(c.colorName, on ? c.enabled : c.disabled);
}

void DynamicShaderColors::OnEnable() {
    Apply(true);
}
void DynamicShaderColors::OnDisable() {
    Apply(false);
}
