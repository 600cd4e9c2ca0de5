/*
 * Turns the wheel by a small local rotation each frame, using a speed copied from the path
 * follower at start, so later changes to the follower's speed do not reach it.
 */
#include "modes/TrafficWheel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void TrafficWheel::Start() {
    follower_ = gameObject().GetComponentInParent<engine::SplineMove>();
    if (follower_) speed = follower_->speed;
}

void TrafficWheel::Update() {
    engine::SplineMove* f = follower_.get();
    if (!f || f->paused()) return;
    // At speed 2 and a 0.02 s frame this gives 2 degrees.
    const float degrees = engine().time().deltaTime * speed * 50.f;
    engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * engine::AngleAxis(degrees, wheelDirection));
}

void TrafficWheel::Reflect(engine::TypeBuilder<TrafficWheel>& t) {
    t.Field("Stoped", &TrafficWheel::Stoped)
        .Field("wheelDirection", &TrafficWheel::wheelDirection)
        .Field("speed", &TrafficWheel::speed);
}
