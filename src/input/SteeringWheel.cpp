/*
 * Turns finger positions on a wheel image into an accumulated angle and from that into a steer
 * value. Start prepares the image and subscribes to its pointer events; the handlers only record
 * whether the wheel is held and where the finger is. Update does the turning, once per frame, by
 * adding the change of FingerAngle since the last sample, or winds a released wheel back. GetInput
 * and GetAngle just read the result.
 */
#include "input/SteeringWheel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"

using namespace engine;

void SteeringWheel::Reflect(TypeBuilder<SteeringWheel>& t) {
    t.Field("steeringWheel", &SteeringWheel::steeringWheel)
        .Field("maxAngle", &SteeringWheel::maxAngle)
        .Field("wheelFreeSpeed", &SteeringWheel::wheelFreeSpeed)
        .Field("centerDeadZoneRadius", &SteeringWheel::centerDeadZoneRadius)
        .Field("defaultAlpha", &SteeringWheel::defaultAlpha)
        .Field("activeAlpha", &SteeringWheel::activeAlpha)
        .Field("Interactable", &SteeringWheel::Interactable);
}

void SteeringWheel::Start() {
    ui::Image* image = steeringWheel.get();
    if (!image) {
        Log::Error("SteeringWheel on '" + gameObject().name() + "' has no wheel image");
        return;
    }
    GameObject& wheel = image->gameObject();
    wheelRect = image->rectTransform();
    canvasGroup = wheel.GetComponent<ui::CanvasGroup>();
    if (!canvasGroup) canvasGroup = wheel.AddComponent<ui::CanvasGroup>();
    const Vector3 p = wheel.transform().position();
    // The centre is read once, here; later angles and the dead zone are measured from this point.
    wheelCenter = Vector2(p.x, p.y);
    SetOpacity(defaultAlpha);
    eventTrigger = wheel.GetComponent<ui::EventTrigger>();
    if (!eventTrigger) eventTrigger = wheel.AddComponent<ui::EventTrigger>();
    down_ = eventTrigger->AddListener(ui::EventTriggerType::PointerDown,
                                      [this](ui::PointerEventData& e) { PressEvent(e); });
    drag_ = eventTrigger->AddListener(ui::EventTriggerType::Drag,
                                      [this](ui::PointerEventData& e) { DragEvent(e); });
    endDrag_ = eventTrigger->AddListener(ui::EventTriggerType::EndDrag,
                                         [this](ui::PointerEventData& e) { ReleaseEvent(e); });
}

void SteeringWheel::SetOpacity(float a) {
    if (ui::CanvasGroup* g = canvasGroup.get()) g->alpha = a;
}

float SteeringWheel::FingerAngle(Vector2 p) const {
    const Vector2 v = p - wheelCenter;
    const float denom = glm::length(v);  // |v| × |(0, 1)|
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the ratio just past 1, and acos would then return NaN.
    const float cosine = Clamp(v.y / denom, -1.f, 1.f);
    return std::acos(cosine) * kRad2Deg;
}

float SteeringWheel::GetInput() const {
    if (maxAngle == 0.f) return 0.f;
    // With maxAngle 500, an angle of 123 gives 24.6, rounded to 25, so the result is 0.25.
    return static_cast<float>(std::nearbyint(wheelAngle / maxAngle * 100.f) / 100.0);
}

int SteeringWheel::GetAngle() const {
    return static_cast<int>(std::floor(wheelAngle));
}

void SteeringWheel::PressEvent(ui::PointerEventData& e) {
    e.Use();
    isHold = true;
    touchPos = e.position;
    // Sampling the angle at the press makes the first delta start from the finger, so the wheel
    // does not jump to it.
    wheelTempAngle = FingerAngle(touchPos);
}

void SteeringWheel::DragEvent(ui::PointerEventData& e) {
    e.Use();
    touchPos = e.position;
}

void SteeringWheel::ReleaseEvent(ui::PointerEventData&) {
    isHold = false;
}

void SteeringWheel::Update() {
    if (Log::Enabled(LogLevel::Debug))
        Log::Debug(Format("Current input value: {0:0.0}  Current angle value: {1} Is Pressed: {2}",
                          {GetInput(), GetAngle(), isHold}));
    if (!isHold) {
        SetOpacity(defaultAlpha);
        if (wheelAngle != 0.f) {
            // The last step is cut short so that the wheel cannot swing past the centre: with a
            // speed of 10, 25 goes to 15, 5 and then 0.
            if (std::fabs(wheelAngle) < std::fabs(wheelFreeSpeed)) {
                wheelAngle = 0.f;
                return;  // the image shows 0 from the next frame
            }
            wheelAngle += wheelAngle > 0 ? -wheelFreeSpeed : wheelFreeSpeed;
        }
    } else if (Interactable) {
        SetOpacity(activeAlpha);
        wheelNewAngle = FingerAngle(touchPos);
        // Close to the centre a tiny movement swings the angle widely, so such samples turn
        // nothing. The reference angle below is still updated, which avoids a jump when the finger
        // leaves the zone.
        if (glm::length(touchPos - wheelCenter) > centerDeadZoneRadius) {
            const float delta = wheelNewAngle - wheelTempAngle;
            // FingerAngle is unsigned and grows downwards on both sides. Moving from 30 to 40
            // degrees is clockwise on the right (+10) but anticlockwise on the left (-10).
            wheelAngle += touchPos.x > wheelCenter.x ? delta : -delta;
            wheelAngle = Clamp(wheelAngle, -maxAngle, maxAngle);
        }
        wheelTempAngle = wheelNewAngle;
    }
    if (ui::Image* image = steeringWheel.get())
        image->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, -wheelAngle));
}
