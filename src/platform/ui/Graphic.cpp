#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"

namespace engine::ui {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    Color c = color * tint;
    c.a *= fadeAlpha;
    return c;
}

bool Graphic::Raycast(Vector2 screen) const {
    // Hit tests run right after a layout pass: its rectangle is current.
    const RectTransform* rt = rectTransform();
    return rt && rt->layoutRect().Contains(rt->ScreenToLocal(screen));
}

}  // namespace engine::ui
