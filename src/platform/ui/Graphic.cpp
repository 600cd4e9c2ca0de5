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
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace engine::ui
