/*
 * Gives a chosen colour to the listed renderers, material before tint, and lets a part fitted
 * later copy its look from the first listed part that has a material.
 */
#include "garage/CarPainter.h"

void CarPainter::SetColor(const AvailableColors::ColorState& c) {
    for (auto& ref : renderers) {
        engine::render::MeshRenderer* r = ref.get();
        if (!r) continue;
        // The swap comes first because the tint belongs to the material: a colour set before it
        // would stay on the replaced one.
        if (c.material) r->SetMaterial(c.material);
        if (auto m = r->material()) m->SetColor(MASK_COLOR, c.color);
    }
}

void CarPainter::AddRenderer(engine::render::MeshRenderer* r) {
    if (!r) return;
    for (auto& ref : renderers)
        if (ref.get() == r) return;
    // The body's current material and paint, taken from the first painted part.
    for (auto& ref : renderers) {
        engine::render::MeshRenderer* body = ref.get();
        if (!body || !body->sharedMaterial()) continue;
        const engine::Color paint = body->sharedMaterial()->GetColor(MASK_COLOR);
        r->SetMaterial(body->sharedMaterial());
        if (auto m = r->material()) m->SetColor(MASK_COLOR, paint);
        break;
    }
    renderers.emplace_back(r);
}

void CarPainter::Reflect(engine::TypeBuilder<CarPainter>& t) {
    t.Field("renderers", &CarPainter::renderers);
}
