/*
 * Applies a colour entry to each listed renderer, skipping those that are unset or gone.
 */
#include "garage/CarPainter.h"

void CarPainter::SetColor(const AvailableColors::ColorState& c) {
    for (auto& ref : renderers) {
        engine::render::MeshRenderer* r = ref.get();
        if (!r) continue;
        // The material goes first; a paint colour set before it would land on the material being
        // replaced.
        if (c.material) r->SetMaterial(c.material);
        if (auto m = r->material()) m->SetColor(MASK_COLOR, c.color);
    }
}

void CarPainter::Reflect(engine::TypeBuilder<CarPainter>& t) {
    t.Field("renderers", &CarPainter::renderers);
}
