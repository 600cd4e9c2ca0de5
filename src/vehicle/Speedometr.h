#pragma once
// The driving screen's speed needle. Every third frame it reads the player car's speed over the
// ground (forward and sideways, vertical motion ignored) in km/h; every frame it turns the needle:
// from `minAnglePointer` at rest to `maxAnglePointer` at `topSpeed` and above, clockwise.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

class DrivingSceneController;

class Speedometr : public engine::Behaviour {
  public:
    float topSpeed = 150;  // km/h
    int minAnglePointer = -90;
    int maxAnglePointer = 180;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Transform> car;
    int showSpeedCounter = 0;
    float currentSpeed = 0;  // km/h

    // The needle angle in degrees for `value` on a scale up to `top` (shared with the tachometer).
    static float NeedleAngle(float value, float top, int minAngle, int maxAngle);
    // Turns the needle of `gauge` (its local rotation is (0, 0, -angle)).
    static void SetNeedle(engine::Transform& gauge, float angle);
    // The player's car from the level controller on the object tagged "MAIN", or none (logged).
    static engine::Transform* PlayerCar(engine::Engine& engine, const char* who);

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Speedometr>& t);

  private:
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<DrivingSceneController> main_;
};
