/*
 * Mirrors a UI image onto a material, using one texture as both base and glow map.
 */
#include "content/ShowcaseScreen.h"

namespace game {

void ShowcaseScreen::LateUpdate() {
    if (!screen) return;
    auto m = screen->material();
    if (!m) return;
    // Without a group the picture counts as fully faded in.
    const float a = group ? group->alpha : 1.f;
    if (image && image->sprite && image->sprite->texture) {
        m->SetMainTexture(image->sprite->texture);
        m->SetTexture("_EmissionMap", image->sprite->texture);
    }
    m->SetColor(engine::Color(0.05f, 0.05f, 0.05f, 1));
    m->SetColor("_EmissionColor", engine::Color(a * brightness, a * brightness, a * brightness, 1));
}

}  // namespace game
