/*
 * Applies text, colours and a backing picture to one plate, each setter working alone. The picture
 * may be a part of a larger texture, so SetBackground also sets the material's scale and offset.
 */
#include "garage/CarNumber.h"

void CarNumber::SetText(const std::string& text) {
    if (numberText) numberText->text = text;
}

void CarNumber::SetTextColor(const engine::Color& color) {
    if (numberText) numberText->color = color;
}

void CarNumber::SetBackground(const std::shared_ptr<engine::ui::Sprite>& sprite) {
    if (!numberBackground) return;
    auto m = numberBackground->material();
    if (!m) return;
    if (!sprite || !sprite->texture) {
        // Only the texture is cleared; scale and offset stay until the next picture sets them.
        m->SetMainTexture(nullptr);
        return;
    }
    // The sprite's part of the texture (u0, v0, u1, v1 with v pointing down) as offset and scale.
    const engine::Vector4& uv = sprite->uv;
    m->SetMainTexture(sprite->texture);
    m->SetTextureScale("_MainTex", engine::Vector2(uv.z - uv.x, uv.w - uv.y));
    // Texture offsets count v from the bottom, so the sprite's lower edge is flipped: uv (0, 0,
    // 0.5, 0.25) gives scale (0.5, 0.25) and offset (0, 0.75).
    m->SetMainTextureOffset(engine::Vector2(uv.x, 1.f - uv.w));
}

void CarNumber::SetBackgroundColor(const engine::Color& color) {
    if (!numberBackground) return;
    if (auto m = numberBackground->material()) m->SetColor(color);
}

void CarNumber::Reflect(engine::TypeBuilder<CarNumber>& t) {
    t.Field("numberText", &CarNumber::numberText).Field("numberBackground", &CarNumber::numberBackground);
}
