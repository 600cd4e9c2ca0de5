/*
 * Makes the traffic cars under this object pull over for a running siren. Check decides at
 * intervals which cars yield, and Update slides each one sideways a little every frame. A car is
 * held through its TrafficCollision sensor from the moment it yields until it is back on its line,
 * so the path follower stays paused while the car is displaced.
 */
#include "modes/TrafficSirenYield.h"

#include <algorithm>

#include "modes/TrafficCollision.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "vehicle/Blinker.h"
#include "vehicle/CarBehaviour.h"

int TrafficSirenYield::yieldingCount() const {
    return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const Car& c) { return c.yielding; }));
}

void TrafficSirenYield::Collect() {
    // New entries start with no sideways offset, so rebuild the list only while no car is pulled
    // aside.
    cars_.clear();
    for (engine::Transform* child : transform().children()) {
        auto* sensor = child->gameObject().GetComponentInChildren<TrafficCollision>(true);
        if (!sensor) continue;
        cars_.push_back({&child->gameObject(), sensor, false, 0.f});
    }
}

void TrafficSirenYield::Start() { Collect(); }

void TrafficSirenYield::Check() {
    std::vector<engine::Vector3> sirens;
    for (Blinker* b : Blinker::Running(engine())) {
        const CarBehaviour* cb = b->gameObject().GetComponentInParent<CarBehaviour>();
        // Only the blinker that the car itself names as its own counts, and only while the car is
        // active.
        if (cb && cb->isActiveAndEnabled() && cb->blinker() == b) sirens.push_back(cb->transform().position());
    }
    const float r2 = radius * radius;
    for (Car& c : cars_) {
        if (!c.root || !c.sensor) continue;
        const engine::Vector3 at = c.root->transform().position();
        const engine::Vector3 fwd = c.root->transform().forward();
        bool near = false;
        for (const engine::Vector3& s : sirens) {
            const engine::Vector3 d = s - at;
            // Height is ignored. For a car facing along +z, a siren at z = 20 is passed over by
            // the test below, while one at z = -20 or z = 5 counts if it is within the radius.
            const float dist2 = d.x * d.x + d.z * d.z;
            if (dist2 > r2) continue;
            // Behind or beside: a siren far ahead of the car is none of its business.
            if (d.x * fwd.x + d.z * fwd.z > 6.f) continue;
            near = true;
            break;
        }
        if (near && !c.yielding) {
            c.yielding = true;
            // Held before the first sideways step, so the follower does not drive the car while it
            // slides.
            c.sensor->SetHeld(true);
        } else if (!near && c.yielding) {
            c.yielding = false;  // edges back in Update, then drives on
        }
    }
}

void TrafficSirenYield::Update() {
    sinceCheck_ += engine().time().deltaTime;
    if (sinceCheck_ >= checkInterval) {
        sinceCheck_ = 0;
        Check();
    }
    const float step = sideSpeed * engine().time().deltaTime;
    for (Car& c : cars_) {
        if (!c.root || !c.sensor) continue;
        const float target = c.yielding ? pullAside : 0.f;
        // Exact comparison works because the min and max below land on the target itself.
        if (c.aside == target) {
            // Releases a car that had no way to go back, as when pullAside is 0.
            if (!c.yielding && c.sensor->held()) c.sensor->SetHeld(false);
            continue;
        }
        // The step is cut at the target: from 0.05 back to 0 with a step of 0.1 gives 0, not
        // -0.05. A negative pullAside works too and moves the car left.
        const float next = c.aside < target ? std::min(target, c.aside + step) : std::max(target, c.aside - step);
        engine::Transform& t = c.root->transform();
        // Only the change since the last frame is added, since the offset is already part of the
        // position.
        t.SetPosition(t.position() + t.right() * (next - c.aside));
        c.aside = next;
        if (!c.yielding && next == 0.f) c.sensor->SetHeld(false);
    }
}

void TrafficSirenYield::Reflect(engine::TypeBuilder<TrafficSirenYield>& t) {
    t.Field("radius", &TrafficSirenYield::radius)
        .Field("pullAside", &TrafficSirenYield::pullAside)
        .Field("sideSpeed", &TrafficSirenYield::sideSpeed)
        .Field("checkInterval", &TrafficSirenYield::checkInterval);
}
