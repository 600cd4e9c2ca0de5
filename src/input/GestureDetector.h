#pragma once
// Turns single-pointer drags into move and swipe events and two-finger pinches into zoom events,
// optionally only inside a screen rectangle (`touchOverlay`, whose position is its top-left corner).
// A scene-wide singleton: the enabled detector is GestureDetector::Instance().

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Rk {

class GestureDetector : public engine::Behaviour {
  public:
    engine::Event<engine::Vector2> onSwipe;  // movement since the previous frame at release
    engine::Event<engine::Vector2> onMove;   // movement since the previous frame while pressed
    engine::Event<float> onZoom;             // finger distance change, positive when closing
    engine::Ref<engine::ui::RectTransform> touchOverlay;
    engine::Vector2 prevTouchPosition{0.f};
    bool isPressed = false;
    engine::Ref<engine::ui::Canvas> canvas;

    static void Reflect(engine::TypeBuilder<GestureDetector>& t) {
        t.Field("touchOverlay", &GestureDetector::touchOverlay);
    }
    static GestureDetector* Instance();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool OutsideOverlay(engine::Vector2 p) const;
};

}  // namespace Rk
