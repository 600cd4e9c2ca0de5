/*
 * Computes the rectangle and texture coordinates an image covers, then draws them as one quad.
 * Geometry fits the aspect first and applies the fill to the fitted rectangle, so a partial fill
 * never counts the empty margins.
 */
#include "platform/ui/Image.h"

namespace engine::ui {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::Geometry(Rect& r, Vector4& uv) const {
    const RectTransform* rt = rectTransform();
    r = rt ? rt->layoutRect() : Rect{};
    uv = sprite ? sprite->uv : Vector4(0.f, 0.f, 1.f, 1.f);
    if (preserveAspect && sprite && sprite->texture && r.width() > 0 && r.height() > 0) {
        // The size comes from the sprite's part of the texture; fabs keeps it positive for
        // mirrored coordinates.
        const float tw = sprite->texture->width() * std::fabs(uv.z - uv.x);
        const float th = sprite->texture->height() * std::fabs(uv.w - uv.y);
        if (tw > 0 && th > 0) {
            const float aspect = tw / th;
            Vector2 size = r.size();
            // A square picture in a 200x100 rectangle has 2 > 1, so the width shrinks to 100 and
            // the result is centred.
            if (size.x / size.y > aspect)
                size.x = size.y * aspect;
            else
                size.y = size.x / aspect;
            const Vector2 c = r.center();
            r = {c - size * 0.5f, c + size * 0.5f};
        }
    }
    if (type != ImageType::Filled) return;
    const float f = Clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 0) {
            // Rectangle and coordinates are cut by the same fraction, which crops the picture
            // instead of squeezing it: 0.25 of a width of 200 leaves 50, with u from 0 to 0.25.
            r.max.x = r.min.x + r.width() * f;
            uv.z = uv.x + (uv.z - uv.x) * f;
        } else {
            r.min.x = r.max.x - r.width() * f;
            uv.x = uv.z - (uv.z - uv.x) * f;
        }
    } else {
        // v points down in the texture: the bottom of the picture is v1.
        if (fillOrigin == 0) {
            r.max.y = r.min.y + r.height() * f;
            // Filling 0.25 from the bottom keeps v from 0.75 to 1.
            uv.y = uv.w - (uv.w - uv.y) * f;
        } else {
            r.min.y = r.max.y - r.height() * f;
            uv.w = uv.y + (uv.w - uv.y) * f;
        }
    }
}

void Image::Draw(DrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r;
    Vector4 uv;
    Geometry(r, uv);
    if (r.width() <= 0 || r.height() <= 0) return;
    ctx.AddRect(ctx.FrameOf(*rt), r, drawColor(), sprite ? sprite->texture : nullptr, uv);
}

}  // namespace engine::ui
