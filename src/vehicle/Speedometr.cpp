/*
 * Finds the player's car through the level controller, samples its rigid body's velocity every
 * third frame and maps the result to a needle angle. The static helpers hold no state, so another
 * gauge can use the same lookup and scale. Between samples the needle is redrawn from the stored
 * currentSpeed.
 */
#include "vehicle/Speedometr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "vehicle/DrivingSceneController.h"

float Speedometr::NeedleAngle(float value, float top, int minAngle, int maxAngle) {
    float r = 0;
    // A zero top, a value that is not finite, or a value whose sign differs from top's leaves the
    // ratio at 0, so the needle rests at minAngle. Two negatives work like two positives.
    if (top != 0 && std::isfinite(value) && (value == 0 || (value < 0) == (top < 0)))
        r = std::min(std::fabs(value) / std::fabs(top), 1.f);
    // With the default scale, 75 of 150 km/h gives a ratio of 0.5 and an angle of -90 + 270 * 0.5
    // = 45 degrees.
    return static_cast<float>(minAngle) + static_cast<float>(maxAngle - minAngle) * r;
}

void Speedometr::SetNeedle(engine::Transform& gauge, float angle) {
    // The sign is flipped because a positive z rotation turns counter-clockwise.
    gauge.SetLocalEulerAngles(engine::Vector3(0, 0, -angle));
}

engine::Transform* Speedometr::PlayerCar(engine::Engine& engine, const char* who) {
    DrivingSceneController* main = DrivingSceneController::Find(engine);
    if (!main) {
        engine::Log::Warning(std::string(who) + ": no level controller on the object tagged MAIN");
        return nullptr;
    }
    // A missing car is only logged, and the null result is returned to the caller.
    if (!main->car) engine::Log::Warning(std::string(who) + ": the level has no player car yet");
    return main->car.get();
}

void Speedometr::Start() {
    image = GetComponent<engine::ui::Image>();
    car = PlayerCar(engine(), "Speedometr");
    // Kept so that Update can follow a change of car without searching by tag again.
    main_ = DrivingSceneController::Find(engine());
}

void Speedometr::Update() {
    showSpeedCounter += 1;
    if (showSpeedCounter > 2) {
        showSpeedCounter = 0;
        // A car that appears later (an online spawn) or replaces the first one is picked up here.
        if (main_ && main_->car && main_->car != car) car = main_->car;
        // The body is looked up again when it belongs to another object than the car, or when none
        // has been found yet.
        if (car && (!body_ || &body_->gameObject() != &car->gameObject()))
            body_ = car->gameObject().GetComponent<engine::Rigidbody>();
        if (car && body_) {
            const engine::Vector3 v = body_->velocity();
            // Projecting on the car's own axes leaves out motion along its up axis, even when the
            // car is tilted.
            const float forward = glm::dot(v, car->forward());
            const float right = glm::dot(v, car->right());
            // Converts m/s to km/h: 3 m/s forward and 4 m/s sideways make 5 m/s, shown as 18.
            currentSpeed = std::sqrt(forward * forward + right * right) * 3.6f;
        } else {
            // Without a car or a body the needle falls back to rest instead of holding the last
            // speed.
            currentSpeed = 0;
        }
    }
    SetNeedle(transform(), NeedleAngle(currentSpeed, topSpeed, minAnglePointer, maxAnglePointer));
}

void Speedometr::Reflect(engine::TypeBuilder<Speedometr>& t) {
    t.Field("topSpeed", &Speedometr::topSpeed)
        .Field("minAnglePointer", &Speedometr::minAnglePointer)
        .Field("maxAnglePointer", &Speedometr::maxAnglePointer)
        .Field("car", &Speedometr::car)
        .Field("showSpeedCounter", &Speedometr::showSpeedCounter)
        .Field("currentSpeed", &Speedometr::currentSpeed);
}
