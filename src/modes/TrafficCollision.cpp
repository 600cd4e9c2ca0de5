/*
 * Stops and restarts a path-following car from two independent causes, an obstacle in the trigger
 * (blocked_) and an outside hold (held_). Either one pauses the follower and the wheels, and
 * whichever ends last sets them going again. Obstacles end through a delayed routine, holds at
 * once.
 */
#include "modes/TrafficCollision.h"

#include "modes/TrafficWheel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "profile/Utilities.h"

void TrafficCollision::Start() {
    if (engine::Transform* parent = transform().parent())
        follower_ = parent->gameObject().GetComponent<engine::SplineMove>();
}

void TrafficCollision::SetWheelsStopped(bool stopped) {
    for (auto& w : trafficWheels)
        if (w) w->Stoped = stopped;
}

void TrafficCollision::OnTriggerStay(engine::Collider& other) {
    if (!Utilities::IsMaskContainsLayer(collisionMask, other.gameObject().layer())) return;
    if (engine::SplineMove* f = follower_.get()) f->Pause();
    SetWheelsStopped(true);
    blocked_ = true;
    // With two obstacles inside, the first to leave starts the countdown; the one still inside
    // cancels it here on its next stay call.
    if (resume_) {
        StopRoutine(resume_);
        resume_ = {};
    }
}

void TrafficCollision::OnTriggerExit(engine::Collider& other) {
    if (!Utilities::IsMaskContainsLayer(collisionMask, other.gameObject().layer())) return;
    // Restarting the wait counts the delay from the latest exit and keeps a single routine
    // pending.
    if (resume_) StopRoutine(resume_);
    resume_ = StartRoutine(ResumeLater());
}

engine::Routine TrafficCollision::ResumeLater() {
    co_await engine::WaitForSeconds{kResumeDelay};
    // Cleared before anything else so that no later call tries to stop a routine that has already
    // run out.
    resume_ = {};
    blocked_ = false;
    // blocked_ is already false here, so the later SetHeld(false) starts the car.
    if (held_) co_return;
    if (engine::SplineMove* f = follower_.get()) f->Resume();
    SetWheelsStopped(false);
}

void TrafficCollision::SetHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    if (held) {
        if (engine::SplineMove* f = follower_.get()) f->Pause();
        SetWheelsStopped(true);
    } else if (!blocked_) {
        // An obstacle still inside pauses the car again in the next physics step.
        if (engine::SplineMove* f = follower_.get()) f->Resume();
        SetWheelsStopped(false);
    }
}

void TrafficCollision::Reflect(engine::TypeBuilder<TrafficCollision>& t) {
    t.Field("trafficWheels", &TrafficCollision::trafficWheels)
        .Field("collisionMask", &TrafficCollision::collisionMask);
}
