/*
 * Turns anchors, pivot and offsets into a local position and a rectangle around the pivot. Sizes
 * come by two routes: size() and rect() work them out from the fields by climbing the parents,
 * while LayoutTree hands rectangles down the tree, writes the transforms and stores layoutRect_. A
 * layout may start at any element, because Layout takes the parent's rectangle from rect().
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Looks at the direct parent only: a plain object in between gives null, and the element is then
// sized by sizeDelta alone.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

Vector2 RectTransform::size() const {
    if (const Canvas* c = gameObject().GetComponent<Canvas>();
        c && c->isRootCanvas() && c->renderMode == RenderMode::ScreenSpaceOverlay)
        return c->size();
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->size() : Vector2(0.f);
    // A parent 800 wide with anchors 0.25 to 0.75 and a sizeDelta of 20 gives 800 * 0.5 + 20 =
    // 420; equal anchors leave just sizeDelta.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot * s, (Vector2(1.f) - pivot) * s};
}

void RectTransform::UpdateLayout() { Layout(false); }
void RectTransform::UpdateActiveLayout() { Layout(true); }

void RectTransform::Layout(bool activeOnly) {
    const RectTransform* parent = parentRect();
    if (parent) {
        const Rect pr = parent->rect();
        LayoutTree(&pr, false, activeOnly);
    } else {
        LayoutTree(nullptr, false, activeOnly);
    }
}

namespace {

// Writes only what changed: an element that stays put keeps its transform's cached matrices.
void SetIfChanged(Transform& t, const Vector3& position) {
    if (t.localPosition() != position) t.SetLocalPosition(position);
}

}  // namespace

void RectTransform::LayoutTree(const Rect* parent, bool underCanvas, bool activeOnly) {
    Vector2 s;
    // Below the first canvas met on the way down, nested ones are not looked up and are placed
    // like ordinary elements.
    const Canvas* c = underCanvas ? nullptr : gameObject().GetComponent<Canvas>();
    if (c && c->isRootCanvas()) {
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
            const float scale = c->scaleFactor();
            const Vector2 screen = c->screenSize();
            // A 1920x1080 screen at scale 2 puts the canvas at (960, 540) with a size of 960x540
            // units, which the scale turns back into pixels.
            SetIfChanged(transform(), Vector3(screen * 0.5f, 0.f));
            if (transform().localScale() != Vector3(scale, scale, 1.f))
                transform().SetLocalScale(Vector3(scale, scale, 1.f));
            if (transform().localRotation() != IdentityRotation()) transform().SetLocalRotation(IdentityRotation());
            s = screen / scale;
        } else {
            // Other root canvases keep their own position, rotation and scale; only the size is
            // computed.
            s = parent ? parent->size() * (anchorMax - anchorMin) + sizeDelta : sizeDelta;
        }
    } else if (parent) {
        const Vector2 ps = parent->size();
        const Vector2 aMin = parent->min + anchorMin * ps;
        const Vector2 aMax = parent->min + anchorMax * ps;
        // The pivot also picks the point between the anchors that anchoredPosition is measured
        // from: anchors at -200 and 200 with pivot 0.5 give 0.
        const Vector2 reference = aMin + (aMax - aMin) * pivot;
        const Vector2 p = reference + anchoredPosition;
        SetIfChanged(transform(), Vector3(p, transform().localPosition().z));
        s = ps * (anchorMax - anchorMin) + sizeDelta;
    } else {
        SetIfChanged(transform(), Vector3(anchoredPosition, transform().localPosition().z));
        s = sizeDelta;
    }
    // Must be set before the loop, as the children receive a pointer to it.
    layoutRect_ = {-pivot * s, (Vector2(1.f) - pivot) * s};
    for (Transform* child : transform().children()) {
        if (activeOnly && !child->gameObject().activeSelf()) continue;
        // A child without a RectTransform ends the descent, so elements beneath it are not reached
        // from here.
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>())
            rt->LayoutTree(&layoutRect_, underCanvas || c != nullptr, activeOnly);
    }
}

// The size is read fresh from the fields but the position from the transform, so lay out first
// after assigning fields directly.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = rect();
    const Matrix4 m = transform().localToWorldMatrix();
    const Vector2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 0.f, 1.f));
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    // Screen-space canvases live in the z = 0 plane, so the inverse world matrix maps directly.
    const Matrix4 inv = transform().worldToLocalMatrix();
    const Vector4 p = inv * Vector4(screen, 0.f, 1.f);
    return Vector2(p.x, p.y);
}

}  // namespace engine::ui
