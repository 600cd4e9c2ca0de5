#pragma once
// Turns an element's local rectangles into overlay quads: the element's world pivot, scale and
// rotation (about z) map local units to screen pixels; the overlay's y axis points down.

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

struct ElementFrame {
    Vector2 pivot{0.f};  // world pivot, screen pixels, y up
    Vector2 scale{1.f};  // pixels per local unit
    float angle = 0;     // degrees, counter-clockwise on screen

    static ElementFrame Of(const RectTransform& rt);
    static ElementFrame FromMatrix(const Matrix4& world);
    Vector2 LocalToScreen(Vector2 local) const;  // y up
};

struct DrawContext {
    render::Overlay2D* overlay = nullptr;
    float screenHeight = 0;
    float alpha = 1;  // product of the alpha groups above
    bool hasClip = false;
    Vector2 clipMin{0.f}, clipMax{0.f};  // overlay pixels (y down)
    // World matrix of the element being drawn, when the pass computed it (saves a hierarchy walk).
    const Matrix4* world = nullptr;

    ElementFrame FrameOf(const RectTransform& rt) const {
        return world ? ElementFrame::FromMatrix(*world) : ElementFrame::Of(rt);
    }

    // Adds the local rectangle `r` (y up) of an element as one quad.
    void AddRect(const ElementFrame& f, const Rect& r, const Color& color,
                 const std::shared_ptr<render::Texture>& texture = nullptr,
                 const Vector4& uv = Vector4(0.f, 0.f, 1.f, 1.f)) const;
    // The axis-aligned screen box of a local rectangle (overlay pixels, y down), for clipping.
    void ClipTo(const ElementFrame& f, const Rect& r);
};

}  // namespace engine::ui
