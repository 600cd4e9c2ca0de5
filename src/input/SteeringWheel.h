#pragma once
// The on-screen steering wheel: a finger on the wheel image turns it around its centre, up to
// `maxAngle` degrees either way (several half turns), and a released wheel springs back to the
// centre by `wheelFreeSpeed` degrees per frame. GetInput() is the steer value -1..1 in steps of 0.01.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

class SteeringWheel : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> steeringWheel;
    float maxAngle = 500.f;
    float wheelFreeSpeed = 10.f;
    float centerDeadZoneRadius = 5.f;
    float defaultAlpha = 0.5f;
    float activeAlpha = 1.f;
    bool Interactable = true;
    engine::Ref<engine::ui::RectTransform> wheelRect;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    float wheelAngle = 0.f;
    float wheelTempAngle = 0.f;
    float wheelNewAngle = 0.f;
    bool isHold = false;
    engine::Vector2 wheelCenter{0.f};
    engine::Vector2 touchPos{0.f};
    engine::Ref<engine::ui::EventTrigger> eventTrigger;

    static void Reflect(engine::TypeBuilder<SteeringWheel>& t);

    void Start() override;
    void Update() override;

    float GetInput() const;
    int GetAngle() const;
    bool isPressed() const { return isHold; }

    // Unsigned angle (0..180 degrees) between screen-up and the direction from the centre to `p`.
    float FingerAngle(engine::Vector2 p) const;

  private:
    void PressEvent(engine::ui::PointerEventData& e);
    void DragEvent(engine::ui::PointerEventData& e);
    void ReleaseEvent(engine::ui::PointerEventData& e);
    void SetOpacity(float a);
    engine::Subscription down_, drag_, endDrag_;
};
