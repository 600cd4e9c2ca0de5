/*
 * Builds the intruder once and then steers two things around it: the chase itself, which
 * StopIntruderMission runs, and whether the idle car is present in the level. Start finds the
 * references and calls MakeIntruder, whose result in ready_ gates both OnMissionStart and the idle
 * check. Update passes pause changes on and looks at the player's distance now and then. SetIdle
 * is the one place that hides or shows the car, so whatever needs the car present calls
 * SetIdle(false) first.
 */
#include "missions/IntruderMissionController.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"
#include "environment/BillboardObject.h"
#include "input/VehicleStandardInput.h"
#include "missions/CoroutineHost.h"
#include "missions/FreightMissionController.h"
#include "missions/MissionPointer.h"
#include "missions/StopIntruderMission.h"
#include "modes/GameController3.h"
#include "modes/Gasoline.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/CarBehaviour.h"

using engine::Vector3;

namespace {
// Walks the whole tree, but moves only the objects on fromLayer; a child set apart on another
// layer keeps it. The player tag is replaced wherever it appears, whatever the layer.
void Retag(engine::GameObject& go, int fromLayer, int toLayer) {
    if (go.tag() == Constants::PLAYER_TAG) go.SetTag(Constants::PLAYER_CAR_TAG);
    if (go.layer() == fromLayer) go.SetLayer(toLayer);
    for (engine::Transform* c : go.transform().children()) Retag(c->gameObject(), fromLayer, toLayer);
}
}  // namespace

void IntruderMissionController::Reflect(engine::TypeBuilder<IntruderMissionController>& t) {
    t.Field("mission", &IntruderMissionController::mission)
        .Field("gameController", &IntruderMissionController::gameController)
        .Field("resetMissionTime", &IntruderMissionController::resetMissionTime)
        .Field("intruderCar", &IntruderMissionController::intruderCar)
        .Field("route", &IntruderMissionController::route)
        .Field("cornerRadius", &IntruderMissionController::cornerRadius)
        .Field("waypointSpacing", &IntruderMissionController::waypointSpacing)
        .Field("intruderSpeed", &IntruderMissionController::intruderSpeed)
        .Field("intruderLaneOffset", &IntruderMissionController::intruderLaneOffset)
        .Field("intruderLayer", &IntruderMissionController::intruderLayer)
        .Field("targetIndicator", &IntruderMissionController::targetIndicator)
        .Field("idleDistance", &IntruderMissionController::idleDistance);
}

std::vector<Vector3> IntruderMissionController::Waypoints(const std::vector<Vector3>& corners, float radius,
                                                          float spacing) {
    const size_t n = corners.size();
    // An empty result means an unusable route, and MakeIntruder tests for just that. Two corners
    // enclose no loop, and a spacing of zero would keep the filling loop below from advancing.
    if (n < 3 || spacing <= 0) return {};
    // Each corner cut by a quadratic curve from the leg before to the leg after.
    std::vector<Vector3> loop;
    for (size_t k = 0; k < n; ++k) {
        // The indices wrap because the route is closed: with four corners, corner 0 has corner 3
        // before it and corner 1 after it.
        const Vector3 prev = corners[(k + n - 1) % n], at = corners[k], next = corners[(k + 1) % n];
        const float before = glm::distance(prev, at), after = glm::distance(at, next);
        // Two neighbouring corners in one place give a leg without direction and a division by
        // zero below, so the whole route is refused.
        if (before < 1e-3f || after < 1e-3f) return {};
        const Vector3 in = (at - prev) / before, out = (next - at) / after;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // hence the clamp.
        const float turn = std::acos(std::clamp(glm::dot(in, out), -1.f, 1.f));
        // Below 0.05 rad, about 3 degrees, the corner is as good as straight and stays a single
        // point.
        if (turn < 0.05f) {
            loop.push_back(at);
            continue;
        }
        // radius * tan(turn / 2) is the distance from the corner at which a circle of that radius
        // touches both legs: 9 m for a right angle at radius 9. The tangent grows without bound
        // towards a U-turn, so the turn is capped at 2.8 rad. The 0.45 limit keeps the cuts at
        // both ends of a leg from meeting: with 10 m legs the cut is at most 4.5 m.
        const float cut = std::min(radius * std::tan(std::min(turn, 2.8f) * 0.5f), 0.45f * std::min(before, after));
        const Vector3 a = at - in * cut, b = at + out * cut;
        // Seven points from a to b. The corner only pulls the curve towards itself; the curve does
        // not pass through it.
        for (int s = 0; s <= 6; ++s) {
            const float t = s / 6.f;
            loop.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * at + t * t * b);
        }
    }
    // Filled in every `spacing` metres round the closed loop, from its first point.
    std::vector<Vector3> pts{loop.front()};
    // The distance still to go to the next waypoint, kept across legs so that the spacing follows
    // the path and not the corners. With spacing 8, a 5 m leg gets no point and leaves 3, so the
    // next point lies 3 m into the following leg.
    float carry = spacing;
    for (size_t k = 0; k < loop.size(); ++k) {
        Vector3 cur = loop[k];
        const Vector3 end = loop[(k + 1) % loop.size()];
        float d = glm::distance(cur, end);
        const Vector3 dir = d > 1e-4f ? (end - cur) / d : Vector3(0.f);
        while (d >= carry) {
            cur += dir * carry;
            d -= carry;
            carry = spacing;
            pts.push_back(cur);
        }
        carry -= d;
    }
    // A last point almost on top of the first would be a waypoint twice.
    if (pts.size() > 1 && glm::distance(pts.back(), pts.front()) < spacing * 0.25f) pts.pop_back();
    return pts;
}

void IntruderMissionController::Awake() {
    RegisterMessage("OnMissionStart", [this](const std::any&) { OnMissionStart(); });
    RegisterMessage("OnMakeMissionInactive", [this](const std::any&) { OnMakeMissionInactive(); });
}

void IntruderMissionController::Start() {
    if (!mission) mission = GetComponent<StopIntruderMission>();
    if (!gameController) gameController = GameController3::Find(engine());
    const std::string where = "IntruderMissionController on '" + gameObject().name() + "'";
    if (!mission) {
        engine::Log::Error(where + " has no StopIntruderMission: the chase cannot start");
        return;
    }
    // Stays false on the early return above as well, so a later start message is refused with a
    // log line.
    ready_ = MakeIntruder();
    if (!ready_) engine::Log::Error(where + ": the chase cannot start (see above)");
    if (targetIndicator) targetIndicator->SetActive(false);
}

// Needs `mission` to be set, which Start checks first. An intruder already named by the mission is
// adopted; otherwise one is made from the template. Each false return logs its own reason.
bool IntruderMissionController::MakeIntruder() {
    StopIntruderMission* m = mission.get();
    const std::string where = "IntruderMissionController on '" + gameObject().name() + "'";
    std::vector<Vector3> waypoints = Waypoints(route, cornerRadius, waypointSpacing);
    SmartAICarController* ai = m->intruder.get();
    if (!ai) {
        if (intruderCar.empty()) {
            engine::Log::Error(where + " has no intruder: set \"intruderCar\" to a car of Resources/Cars");
            return false;
        }
        const engine::GameObject* tpl = engine().resources().Load("Cars/" + intruderCar);
        if (!tpl) {
            engine::Log::Error(where + ": no car \"" + intruderCar + "\" in Resources/Cars for the intruder");
            return false;
        }
        if (waypoints.empty()) {
            engine::Log::Error(where + " has no route for the intruder: \"route\" must list at least three distinct corners");
            return false;
        }
        const Vector3 heading = waypoints[1] - waypoints[0];
        // Yaw that faces the car along its first leg: atan2(x, z) is 0 for +z and 90 degrees for
        // +x.
        const engine::Quaternion rot = engine::Euler(Vector3(0.f, glm::degrees(std::atan2(heading.x, heading.z)), 0.f));
        engine::GameObject* car = engine().Instantiate(*tpl, waypoints[0] + Vector3(0, 0.6f, 0), rot);
        car->SetName("Intruder");
        if (auto* fuel = car->GetComponent<Gasoline>()) fuel->SetEnabled(false);
        // The fuel component is only switched off, but the input component is taken off the car,
        // since a computer driver is to steer it.
        if (auto* keys = car->GetComponent<VehicleStandardInput>()) engine().DestroyImmediate(keys);
        // The root's layer is read once, before the walk, so the children are still compared with
        // the old layer after the root has changed.
        Retag(*car, car->layer(), intruderLayer);
        ai = car->GetComponent<SmartAICarController>();
        if (!ai) {
            engine::Log::Error(where + ": the car \"" + intruderCar + "\" has no computer driver");
            // The car was made just above, so a failure here must remove it again or it would
            // stand in the level without a driver.
            engine().Destroy(car);
            return false;
        }
        ai->controlledByUser = false;
        if (auto* lights = car->GetComponent<CarBehaviour>()) lights->FrontLight(true);
        // Set only once the driver is found, so a failed attempt leaves the mission without an
        // intruder.
        m->intruder = ai;
    } else if (!waypoints.empty()) {
        // An intruder of the scene keeps its own chain unless the mission names a route.
    } else if (ai->waypoints.empty() && !ai->waypointContainer) {
        engine::Log::Error(where + " has no route for the intruder: neither \"route\" nor the driver's waypoints");
        return false;
    }
    if (!waypoints.empty()) {
        ai->waypoints = std::move(waypoints);
        // The driver can hold its chain in either place, as the check above shows; clearing the
        // container leaves the new list as the only one.
        ai->waypointContainer = nullptr;
    }
    ai->maxSpeed = intruderSpeed;
    // Zero is a real setting, no swerving at all; only a negative value leaves the car's own
    // offset.
    if (intruderLaneOffset >= 0) ai->maxLaneOffset = intruderLaneOffset;
    ai->SetEnabled(true);
    // Comes last, when the car, its route and its limits are in place.
    m->TakeIntruder();
    return true;
}

void IntruderMissionController::OnMissionStart() {
    StopIntruderMission* m = mission.get();
    if (!ready_ || !m) {
        engine::Log::Error("IntruderMissionController on '" + gameObject().name() + "': not started (its wiring is incomplete)");
        return;
    }
    // The restart and the pointer both work on the intruder, so a car hidden for distance has to
    // be back before them.
    SetIdle(false);
    // The car comes with the free-ride controller's hand-over; a mission placed after it asks.
    engine::Transform* car = nullptr;
    if (GameController3* gc = gameController.get()) car = gc->GetPlayerCar();
    // With no car to hand over, the mission keeps the one it was given before.
    if (car) m->SetPlayer(car);
    // From the intruder's start pose, so the chase begins where the prompt stands.
    m->RestartMission();
    if (targetIndicator) {
        targetIndicator->SetActive(true);
        if (auto* b = targetIndicator->GetComponentInChildren<BillboardObject>(true))
            b->lookTransform = &m->intruder->transform();
        // The pointer was hidden when the car was handed round.
        if (auto* pointer = targetIndicator->GetComponent<MissionPointer>(); pointer && car) pointer->SetPlayer(car);
    }
}

// The order matters: the intruder returns and the mission ends while this object is still active,
// and the object hides only then. The pointer is switched off by itself because it need not be a
// child of this object.
void IntruderMissionController::OnMakeMissionInactive() {
    SetIdle(false);
    if (StopIntruderMission* m = mission.get()) m->SetMissionActive(false);
    if (targetIndicator) targetIndicator->SetActive(false);
    gameObject().SetActive(false);
    CoroutineHost::ReturnLater(*this, resetMissionTime);
}

void IntruderMissionController::Update() {
    StopIntruderMission* m = mission.get();
    if (!m) return;
    const GameController3* gc = gameController.get();
    const bool paused = gc && gc->isPause;
    // Passed on only when the state changes, not every frame. Without a game controller the ride
    // counts as not paused.
    if (paused != paused_) {
        paused_ = paused;
        m->SetMissionPaused(paused);
    }
    // The pointer shows only while the chase runs.
    if (targetIndicator && m->IsActive() && m->finished()) targetIndicator->SetActive(false);
    // Starts at a huge value, so the first Update checks at once; after that the check runs about
    // every half second.
    sinceIdleCheck_ += engine().time().deltaTime;
    if (sinceIdleCheck_ >= 0.5f) {
        sinceIdleCheck_ = 0;
        CheckIdle();
    }
}

void IntruderMissionController::OnDisable() {
    // Going away for a while: the intruder drives meanwhile. Nothing to bring back when the level goes.
    if (!gameObject().destroyPending()) SetIdle(false);
}

void IntruderMissionController::CheckIdle() {
    StopIntruderMission* m = mission.get();
    const SmartAICarController* ai = m ? m->intruder.get() : nullptr;
    const GameController3* gc = gameController.get();
    const engine::Transform* player = gc ? gc->GetPlayerCar() : nullptr;
    // Whatever makes the distance meaningless or the car needed, a running chase included, brings
    // the car back instead of leaving it hidden.
    if (!ready_ || !ai || idleDistance <= 0 || m->IsActive() || !player) {
        SetIdle(false);
        return;
    }
    const float d = glm::distance(player->position(), ai->transform().position());
    // Two thresholds keep the car from flickering at the border: with idleDistance 400 it goes
    // beyond 400 m and returns below 350 m, and in between it keeps its state.
    if (!idle_ && d > idleDistance) SetIdle(true);
    else if (idle_ && d < idleDistance - 50.f) SetIdle(false);
}

void IntruderMissionController::SetIdle(bool idle) {
    if (idle_ == idle) return;
    StopIntruderMission* m = mission.get();
    SmartAICarController* ai = m ? m->intruder.get() : nullptr;
    // Without an intruder the state stays false, so idle_ true means that a car was really hidden.
    // An object already being destroyed is not switched on or off.
    idle_ = idle && ai;
    if (ai && !ai->gameObject().destroyPending()) ai->gameObject().SetActive(!idle_);
}
