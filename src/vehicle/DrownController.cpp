/*
 * Runs the drowning sequence from trigger events. The first accepted collider to enter switches
 * the camera and shows the first screen, each physics step inside then damps colour and time
 * towards zero, and the last collider to leave undoes it. The list of colliders inside ties these
 * steps together, and sound volume follows the time scale throughout.
 */
#include "vehicle/DrownController.h"

#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "profile/Utilities.h"

using engine::audio::AudioListener;

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

SaturationEffect* DrownController::effect() const {
    // Null both when no component is assigned and when the assigned one does not implement
    // SaturationEffect, so callers test the result.
    return dynamic_cast<SaturationEffect*>(colorCorrection.get());
}

bool DrownController::Accepts(const engine::Collider& other) const {
    return Utilities::IsMaskContainsLayer(collisionMask, other.gameObject().layer());
}

void DrownController::OnEnable() {
    inside_.clear();
    // Without an effect saturation_ keeps the value it had, which is 1 on a fresh component.
    if (SaturationEffect* fx = effect()) saturation_ = fx->saturation();
    // currentSaturation is the value OnTriggerExit puts back, so it has to be captured before any
    // fading starts.
    defaultSaturation = currentSaturation = saturation_;
    Show(wastedGUI.get(), false);
    Show(restartGui.get(), false);
    AudioListener::SetVolume(engine().time().timeScale);
    AudioListener::SetPause(false);
}

// A car that comes to rest in the water must not fall asleep: a sleeping body gets no trigger
// stays, and the slow motion would never reach its end.
void DrownController::FixedUpdate() {
    for (auto& c : inside_)
        if (c)
            if (engine::Rigidbody* rb = c->attachedRigidbody(); rb && rb->IsSleeping()) rb->WakeUp();
}

void DrownController::OnTriggerEnter(engine::Collider& other) {
    if (!Accepts(other)) return;
    // A car with several colliders enters once: the camera mode is saved from the first.
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const auto& c) { return !c; }),
                  inside_.end());
    // Tested before the new collider is added; dead references were dropped just above, since a
    // leftover one would make a new car look like a second collider.
    const bool first = inside_.empty();
    inside_.emplace_back(&other);
    if (!first) return;
    Show(wastedGUI.get(), true);
    if (auto* cam = cameraController.get()) {
        // The old mode must be read before the switch, as OnTriggerExit returns to it.
        cameraMode = cam->cameraMode();
        cam->SetCameraMode(cameraModeIndex);
    }
}

void DrownController::OnTriggerStay(engine::Collider& other) {
    if (!Accepts(other)) return;
    engine::Time& t = engine().time();
    // Once per physics step, however many of the car's colliders are in the water.
    if (t.fixedTime == lastStepTime_) return;
    // Without this stamp, a car with three colliders in the water would fade three times as fast.
    lastStepTime_ = t.fixedTime;
    const float dt = t.deltaTime;
    // Each SmoothDamp call carries its speed over in its own velocity field, so colour and time
    // must not share one.
    saturation_ = engine::SmoothDamp(saturation_, 0.f, colorVelocity, time, dt);
    t.timeScale = engine::SmoothDamp(t.timeScale, 0.f, timeVelocity, time, dt);
    // Damping only creeps towards zero, so the last stretch is cut off: with the default
    // threshold, a time scale of 0.049 becomes exactly 0 and the restart prompt replaces the first
    // screen.
    if (t.timeScale < timeTreshold) {
        t.timeScale = 0;
        saturation_ = 0;
        Show(wastedGUI.get(), false);
        Show(restartGui.get(), true);
        AudioListener::SetPause(true);
    }
    if (SaturationEffect* fx = effect()) fx->SetSaturation(saturation_);
    // At a time scale of 0.4 the volume is also 0.4.
    AudioListener::SetVolume(t.timeScale);
}

void DrownController::OnTriggerExit(engine::Collider& other) {
    if (!Accepts(other)) return;
    // Restored when the last of the car's colliders has left the water.
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [&](const auto& c) { return !c || c.get() == &other; }),
                  inside_.end());
    if (!inside_.empty()) return;
    if (auto* cam = cameraController.get()) cam->SetCameraMode(cameraMode);
    saturation_ = currentSaturation;
    if (SaturationEffect* fx = effect()) fx->SetSaturation(saturation_);
    // Goes back to normal speed, whatever the scale was before the car entered.
    engine().time().timeScale = 1;
    AudioListener::SetVolume(1);
    Show(restartGui.get(), false);
    Show(wastedGUI.get(), false);
    AudioListener::SetPause(false);
}

void DrownController::Reflect(engine::TypeBuilder<DrownController>& t) {
    t.Field("cameraController", &DrownController::cameraController)
        .Field("cameraModeIndex", &DrownController::cameraModeIndex)
        .Field("colorCorrection", &DrownController::colorCorrection)
        .Field("time", &DrownController::time)
        .Field("timeTreshold", &DrownController::timeTreshold)
        .Field("collisionMask", &DrownController::collisionMask)
        .Field("wastedGUI", &DrownController::wastedGUI)
        .Field("restartGui", &DrownController::restartGui);
}
