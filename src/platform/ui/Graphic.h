#pragma once
// Base of everything the canvas draws (images, texts). A graphic is drawn while it is enabled and
// its object is active; it takes pointer hits while `raycastTarget` is set. Selectables tint it and
// toggles fade it through `tint` and `fadeAlpha`, leaving `color` to the game.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

class Graphic : public Behaviour {
  public:
    Color color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

    static void Reflect(TypeBuilder<Graphic>& t);

    void Awake() override;

    RectTransform* rectTransform() const {
        if (!rect_) rect_ = gameObject().GetComponent<RectTransform>();
        return rect_.get();
    }
    // Colour the graphic is drawn with (colour × tint, alpha also × fade).
    Color drawColor() const;
    void CrossFadeColor(const Color& c) { tint = c; }
    void CrossFadeAlpha(float a) { fadeAlpha = a; }

    // Does a screen point hit this graphic?
    virtual bool Raycast(Vector2 screen) const;
    virtual void Draw(DrawContext& ctx) {}

    Color tint{1.f, 1.f, 1.f, 1.f};
    float fadeAlpha = 1.f;

  private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine::ui
