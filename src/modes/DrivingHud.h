#pragma once
// The driving screen's read-outs that follow the player's car: the light buttons take their on or
// off tint from the car's real state every frame (headlights, hazard lights, left and right
// signals, whatever switched them: a button, a key or the game), and on a closed track the lap
// timer shows the running lap, the last and the best (the best is kept in the profile under
// `bestLapKey`). It sits beside the level controller on the object tagged "MAIN".

#include <string>

#include "modes/LapTimer.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CarBehaviour;

class DrivingHud : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> emergencyBtn, leftLightBtn, rightLightBtn, frontLightBtn;
    engine::Color emergencyBtnColor{1.f, 0.3f, 0.2f, 1.f};
    engine::Color turnLightBtnColor{1.f, 0.65f, 0.15f, 1.f};
    engine::Color frontLightBtnColor{0.45f, 0.8f, 1.f, 1.f};
    engine::Color inactiveBtnColor{1.f, 1.f, 1.f, 1.f};
    // Lap timing (off without `lapText`): the line lies `lapLineAhead` m in front of `startLine`,
    // the halfway mark is the waypoint farthest from it (children of the object "Waypoints").
    engine::Ref<engine::ui::Text> lapText;
    engine::Ref<engine::Transform> startLine;
    float lapLineAhead = 4;
    float lapLineHalfWidth = 9;
    std::string bestLapKey;  // empty: the best lap is kept for this visit only

    // "1:02.345"; "-:--.---" for none.
    static std::string FormatLapTime(const std::optional<double>& seconds);
    const LapTimer& lapTimer() const { return lap_; }

    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<DrivingHud>& t);

  private:
    void SetupLap();
    engine::Ref<CarBehaviour> behaviour_;
    LapTimer lap_;
    bool lapReady_ = false;
};
