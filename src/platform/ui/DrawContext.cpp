/*
 * Places local rectangles on the overlay. A frame is read from a world matrix, AddRect turns a
 * rectangle into a quad, and ClipTo narrows the clip box that later quads carry. Frames work with
 * y up, and the flip to y down is made here by subtracting from screenHeight.
 */
#include "platform/ui/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine::ui {

ElementFrame ElementFrame::Of(const RectTransform& rt) {
    return FromMatrix(rt.transform().localToWorldMatrix());
}

ElementFrame ElementFrame::FromMatrix(const Matrix4& m) {
    // Pivot, scale and rotation all come from the world matrix.
    ElementFrame f;
    f.pivot = Vector2(m[3].x, m[3].y);
    const Vector2 xAxis(m[0].x, m[0].y), yAxis(m[1].x, m[1].y);
    f.scale = Vector2(glm::length(xAxis), glm::length(yAxis));
    f.angle = std::atan2(xAxis.y, xAxis.x) * kRad2Deg;
    return f;
}

Vector2 ElementFrame::LocalToScreen(Vector2 local) const {
    const float a = angle * kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    const Vector2 v = local * scale;
    return pivot + Vector2(c * v.x - s * v.y, s * v.x + c * v.y);
}

void DrawContext::AddRect(const ElementFrame& f, const Rect& r, const Color& color,
                          const std::shared_ptr<render::Texture>& texture, const Vector4& uv) const {
    if (!overlay) return;
    render::Quad2D q;
    const float x0 = f.pivot.x + f.scale.x * r.min.x, x1 = f.pivot.x + f.scale.x * r.max.x;
    const float y0 = f.pivot.y + f.scale.y * r.min.y, y1 = f.pivot.y + f.scale.y * r.max.y;
    // The flip swaps the edges: y 100 to 150 on a screen 720 high becomes 570 to 620, so the
    // larger y gives the minimum.
    q.min = Vector2(std::min(x0, x1), screenHeight - std::max(y0, y1));
    q.max = Vector2(std::max(x0, x1), screenHeight - std::min(y0, y1));
    q.color = Color(color.r, color.g, color.b, color.a * alpha);
    if (q.color.a <= 0.f) return;
    q.texture = texture;
    q.uv = uv;
    // The corners stay unrotated and the quad carries the angle, negated because flipping y
    // reverses the sense of rotation.
    q.rotationDegrees = -f.angle;
    q.pivot = Vector2(f.pivot.x, screenHeight - f.pivot.y);
    q.hasClip = hasClip;
    q.clipMin = clipMin;
    q.clipMax = clipMax;
    overlay->Add(q);
}

void DrawContext::ClipTo(const ElementFrame& f, const Rect& r) {
    Vector2 lo(1e30f), hi(-1e30f);
    const Vector2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    for (const auto& c : corners) {
        Vector2 s = f.LocalToScreen(c);
        s.y = screenHeight - s.y;
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    if (hasClip) {
        lo = glm::max(lo, clipMin);
        hi = glm::min(hi, clipMax);
    }
    hasClip = true;
    clipMin = lo;
    // Boxes that do not overlap leave hi below lo; raising it gives an empty clip instead of an
    // inverted one.
    clipMax = glm::max(lo, hi);
}

}  // namespace engine::ui
