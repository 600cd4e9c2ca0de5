/*
 * Runs one clock per junction and derives both directions' signals from it, so the two cannot
 * drift apart. Start places the clock by the offset, Update advances and wraps it, and Show
 * switches the lens and stop-line objects when a signal has changed.
 */
#include "modes/TrafficLightCycle.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

void SetAll(std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o && o->activeSelf() != active) o->SetActive(active);
}

}  // namespace

TrafficLightCycle::Signal TrafficLightCycle::SignalAt(int direction, float t) const {
    // With the default times half is 9 + 2.5 + 1.5 = 13 and the cycle 26. At t = 0 A is green and
    // B, at 13, is red; at t = 12 A is red and B, at 25, still is; at t = 13 B wraps to 0 and
    // turns green.
    const float half = greenSeconds + amberSeconds + allRedSeconds;
    // Direction B runs the same sequence half a cycle later.
    float local = std::fmod(t + (direction == 0 ? 0.f : half), 2 * half);
    // fmod keeps the sign of its first argument, so a negative time is lifted into the cycle.
    if (local < 0) local += 2 * half;
    if (local < greenSeconds) return Signal::Green;
    if (local < greenSeconds + amberSeconds) return Signal::Amber;
    // Red covers both the all-red pause and the other direction's whole turn.
    return Signal::Red;
}

void TrafficLightCycle::Start() {
    const float cycle = CycleSeconds();
    // A negative offset counts as 0 and a long one wraps: 30 in a 26 second cycle starts at 4. The
    // check avoids fmod by zero, which gives NaN.
    time_ = cycle > 0 ? std::fmod(std::max(offset, 0.f), cycle) : 0.f;
    Show(true);
}

void TrafficLightCycle::Update() {
    const float cycle = CycleSeconds();
    if (cycle <= 0) return;
    time_ = std::fmod(time_ + engine().time().deltaTime, cycle);
    Show(false);
}

void TrafficLightCycle::Show(bool force) {
    const Signal a = SignalAt(0, time_), b = SignalAt(1, time_);
    // Start forces the first pass because the lenses' state in the scene may not match the
    // signals.
    if (!force && shownOnce_ && a == shownA_ && b == shownB_) return;
    shownOnce_ = true;
    shownA_ = a;
    shownB_ = b;
    SetAll(redA, a == Signal::Red);
    SetAll(amberA, a == Signal::Amber);
    SetAll(greenA, a == Signal::Green);
    SetAll(stopLinesA, a != Signal::Green);
    SetAll(redB, b == Signal::Red);
    SetAll(amberB, b == Signal::Amber);
    SetAll(greenB, b == Signal::Green);
    SetAll(stopLinesB, b != Signal::Green);
}

void TrafficLightCycle::Reflect(engine::TypeBuilder<TrafficLightCycle>& t) {
    t.Field("greenSeconds", &TrafficLightCycle::greenSeconds)
        .Field("amberSeconds", &TrafficLightCycle::amberSeconds)
        .Field("allRedSeconds", &TrafficLightCycle::allRedSeconds)
        .Field("offset", &TrafficLightCycle::offset)
        .Field("redA", &TrafficLightCycle::redA)
        .Field("amberA", &TrafficLightCycle::amberA)
        .Field("greenA", &TrafficLightCycle::greenA)
        .Field("stopLinesA", &TrafficLightCycle::stopLinesA)
        .Field("redB", &TrafficLightCycle::redB)
        .Field("amberB", &TrafficLightCycle::amberB)
        .Field("greenB", &TrafficLightCycle::greenB)
        .Field("stopLinesB", &TrafficLightCycle::stopLinesB);
}
