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
    const float dt = engine().time().deltaTime;
    std::vector<engine::Rigidbody*> swamped;
    for (auto& c : inside_) {
        engine::Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
        if (!rb || rb->isKinematic || std::find(swamped.begin(), swamped.end(), rb) != swamped.end()) continue;
        swamped.push_back(rb);
        if (rb->IsSleeping()) rb->WakeUp();
        // Water drag as a change of velocity (whatever the mass), and some of the weight carried.
        const float keep = std::max(0.f, 1.f - swampDrag * dt);
        rb->SetVelocity(rb->velocity() * keep);
        rb->SetAngularVelocity(rb->angularVelocity() * keep);
        rb->AddForce(engine::Vector3(0, 9.81f * buoyancy, 0), engine::ForceMode::Acceleration);
    }
}

void DrownController::ShowDrivingControls(bool show) {
    if (!show) {
        if (controlsHidden_) return;
        controlsHidden_ = true;
        controlsWereActive_.clear();
        for (auto& go : drivingControls) {
            controlsWereActive_.push_back(go && go->activeSelf());
            Show(go.get(), false);
        }
        return;
    }
    if (!controlsHidden_) return;
    controlsHidden_ = false;
    // As they were: the steering that the control scheme shows, and no other.
    for (size_t i = 0; i < drivingControls.size() && i < controlsWereActive_.size(); ++i)
        Show(drivingControls[i].get(), controlsWereActive_[i]);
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
    lastStepTime_ = t.fixedTime;
    const float dt = t.deltaTime;
    saturation_ = engine::SmoothDamp(saturation_, 0.f, colorVelocity, time, dt);
    t.timeScale = engine::SmoothDamp(t.timeScale, 0.f, timeVelocity, time, dt);
    if (t.timeScale < timeTreshold) {
        t.timeScale = 0;
        saturation_ = 0;
        Show(wastedGUI.get(), false);
        Show(restartGui.get(), true);
        ShowDrivingControls(false);
        AudioListener::SetPause(true);
    }
    if (SaturationEffect* fx = effect()) fx->SetSaturation(saturation_);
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
    engine().time().timeScale = 1;
    AudioListener::SetVolume(1);
    Show(restartGui.get(), false);
    Show(wastedGUI.get(), false);
    ShowDrivingControls(true);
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
        .Field("restartGui", &DrownController::restartGui)
        .Field("swampDrag", &DrownController::swampDrag)
        .Field("buoyancy", &DrownController::buoyancy)
        .Field("drivingControls", &DrownController::drivingControls);
}
