/*
 * Takes an escort through parked, running and ended states, with isStarted as the switch that the
 * per-frame methods obey. Awake records the cars' poses, Start checks the wiring, and SetUp parks
 * everything; OnMissionStart releases the cars. While it runs, FixedUpdate moves the zone and
 * works out outOfCortage, Update spends the countdown on it, and LateUpdate turns it into what the
 * player sees. Both results pass through OnMissionEnd, and OnMakeMissionInactive later leads back
 * to SetUp, which must therefore be repeatable.
 */
#include "missions/TupleMissionController.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"
#include "environment/BillboardObject.h"
#include "garage/AvailableColors.h"
#include "garage/CarPainter.h"
#include "missions/CoroutineHost.h"
#include "missions/MissionPointer.h"
#include "modes/GameController3.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/ColliderGroup.h"
#include "vehicle/CollisionDetector.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

SmartAICarController* DriverOf(CarBehaviour& car) { return car.GetComponent<SmartAICarController>(); }
engine::VehicleController* VehicleOf(CarBehaviour& car) { return car.GetComponent<engine::VehicleController>(); }

// A route needs at least two points. A container, when set, decides alone: with one child the
// answer is no, even if the waypoints list is longer.
bool HasRoute(const SmartAICarController& ai) {
    if (const engine::Transform* c = ai.waypointContainer.get()) return c->childCount() >= 2;
    return ai.waypoints.size() >= 2;
}
}  // namespace

void TupleMissionController::Reflect(engine::TypeBuilder<TupleMissionController>& t) {
    t.Field("resetMissionTime", &TupleMissionController::resetMissionTime)
        .Field("outOfCortageMaxTime", &TupleMissionController::outOfCortageMaxTime)
        .Field("distanceTreshold", &TupleMissionController::distanceTreshold)
        .Field("gameController", &TupleMissionController::gameController)
        .Field("distanceGUI", &TupleMissionController::distanceGUI)
        .Field("distanceText", &TupleMissionController::distanceText)
        .Field("targetIndicator", &TupleMissionController::targetIndicator)
        .Field("targetIndicatorGUI", &TupleMissionController::targetIndicatorGUI)
        .Field("outOfCortageText", &TupleMissionController::outOfCortageText)
        .Field("startTrigger", &TupleMissionController::startTrigger)
        .Field("endTrigger", &TupleMissionController::endTrigger)
        .Field("colliderGroup", &TupleMissionController::colliderGroup)
        .Field("missionUI", &TupleMissionController::missionUI)
        .Field("successUI", &TupleMissionController::successUI)
        .Field("failUI", &TupleMissionController::failUI)
        .Field("failReasonText", &TupleMissionController::failReasonText)
        .Field("cars", &TupleMissionController::cars)
        .Field("failedByTimeText", &TupleMissionController::failedByTimeText)
        .Field("failedByCrashText", &TupleMissionController::failedByCrashText)
        .Field("cortegeLayer", &TupleMissionController::cortegeLayer)
        .Range(0, 31)
        .Field("columnGap", &TupleMissionController::columnGap)
        .Field("cortegePaint", &TupleMissionController::cortegePaint);
}

void TupleMissionController::Awake() {
    // Adapts a method without parameters to the message interface; whatever value comes with the
    // message is ignored.
    auto on = [this](const char* name, void (TupleMissionController::*op)()) {
        RegisterMessage(name, [this, op](const std::any&) { (this->*op)(); });
    };
    on("OnMissionStart", &TupleMissionController::OnMissionStart);
    on("OnMakeMissionInactive", &TupleMissionController::OnMakeMissionInactive);
    on("Reset", &TupleMissionController::Reset);
    // The poses the scene gave the cortege survive every reset.
    if (startPositions.size() != cars.size() || startRotations.size() != cars.size()) {
        startPositions.clear();
        startRotations.clear();
        // Empty slots get a placeholder pose, because PlaceCarsAtStart matches cars and poses by
        // index.
        for (auto& c : cars) {
            startPositions.push_back(c ? c->transform().position() : engine::Vector3(0.f));
            startRotations.push_back(c ? c->transform().rotation() : engine::IdentityRotation());
        }
    }
    // The cortege cars come from the player's car templates: they must not pass for the player
    // with the level's trigger volumes, nor be the player's layer to traffic and the zone.
    for (auto& c : cars) {
        if (!c) continue;
        auto* colors = c->GetComponent<AvailableColors>();
        auto* painter = c->GetComponent<CarPainter>();
        // An index outside the car's own colours, such as the default -1, leaves its paint alone.
        if (colors && painter && cortegePaint >= 0 && cortegePaint < static_cast<int>(colors->colors.size()))
            painter->SetColor(colors->colors[static_cast<size_t>(cortegePaint)]);
        c->gameObject().SetLayer(cortegeLayer);
        for (engine::Collider* col : c->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
            // Trigger colliders, such as those on the crash detector's object, keep their layer
            // and tag.
            if (col->isTrigger) continue;
            col->gameObject().SetLayer(cortegeLayer);
            if (col->gameObject().tag() == Constants::PLAYER_TAG) col->gameObject().SetTag(Constants::PLAYER_CAR_TAG);
        }
    }
}

// SetUp runs even when the wiring check fails, so the panels are hidden and the cars parked in
// either case; wired_ is what later stops OnMissionStart.
void TupleMissionController::Start() {
    if (!gameController) gameController = GameController3::Find(engine());
    wired_ = CheckWiring();
    SetUp();
}

// Goes through every check without returning early, so one run of the level logs all that is
// missing.
bool TupleMissionController::CheckWiring() {
    const std::string me = "TupleMissionController on '" + gameObject().name() + "'";
    bool ok = true;
    int present = 0;
    for (auto& c : cars) {
        if (!c) continue;
        ++present;
        const SmartAICarController* ai = DriverOf(*c);
        if (!ai) {
            engine::Log::Error(me + ": cortege car '" + c->gameObject().name() + "' has no computer driver");
            ok = false;
        } else if (!HasRoute(*ai)) {
            engine::Log::Error(me + ": cortege car '" + c->gameObject().name() + "' has no route to drive");
            ok = false;
        }
    }
    // Empty slots weren't counted, so a list of three empty entries is reported like an empty
    // list.
    if (present == 0) {
        engine::Log::Error(me + " has no cortege cars: the escort cannot start");
        ok = false;
    }
    if (!endTrigger || !endTrigger->GetComponentInChildren<CollisionDetector>(true)) {
        engine::Log::Error(me + " has no destination: the escort cannot start");
        ok = false;
    }
    if (!colliderGroup) {
        engine::Log::Error(me + " has no cortege zone: the escort cannot start");
        ok = false;
    }
    return ok;
}

// Brings the mission to its waiting state from whatever state it was in. The cars are put back
// before the final FollowCortege, since the zone takes its place from theirs.
void TupleMissionController::SetUp() {
    for (auto* go : {&missionUI, &successUI, &failUI, &distanceGUI, &endTrigger, &targetIndicator, &targetIndicatorGUI})
        Show(*go, false);
    if (auto* zone = colliderGroup.get()) zone->gameObject().SetActive(false);
    PlaceCarsAtStart();
    // Dropping the old subscriptions first matters: otherwise each return would add another
    // handler for the same detector.
    crashSubscriptions_.clear();  // set-up runs again at every return: one handler per car
    for (auto& c : cars) {
        if (!c) continue;
        if (auto* ai = DriverOf(*c)) {
            ai->SetEnabled(false);
            ai->Reset();
        }
        if (auto* vc = VehicleOf(*c)) {
            vc->ResetVehicle();
            vc->throttleInput = 0;
            vc->brakeInput = 1;
            vc->SetEnabled(false);  // parked: no wheels to work out until the escort starts
        }
        c->Emergency(true);
        if (auto* d = c->gameObject().GetComponentInChildren<CollisionDetector>(true))
            crashSubscriptions_.push_back(d->onCollide.Subscribe([this](engine::Collider&) { OnCortegeTouched(); }));
        Park(*c, true);
    }
    // Looked up once here so that FixedUpdate and LateUpdate needn't search the hierarchy.
    zoneRenderer_ = colliderGroup ? colliderGroup->GetComponent<engine::render::MeshRenderer>() : nullptr;
    endDetector_ = endTrigger ? endTrigger->GetComponentInChildren<CollisionDetector>(true) : nullptr;
    FollowCortege();
}

void TupleMissionController::Reset() { SetUp(); }

void TupleMissionController::Park(CarBehaviour& car, bool parked) {
    // A parked car is a kinematic body: still in the player's way, but not simulated, and it meets
    // nothing that does not move. Its crash detector watches the player only while the escort
    // runs (a touch while parked never counted), so it stays out of the world meanwhile.
    if (auto* rb = car.GetComponent<engine::Rigidbody>()) {
        rb->SetIsKinematic(parked);
        // Only a released car has its speed cleared, so it sets off from rest.
        if (!parked) {
            rb->SetVelocity(engine::Vector3(0.f));
            rb->SetAngularVelocity(engine::Vector3(0.f));
        }
    }
    if (auto* d = car.gameObject().GetComponentInChildren<CollisionDetector>(true)) {
        // Clears the flag both when parking and when releasing, so a touch from an earlier run
        // isn't carried over.
        d->SetIsCollided(false);
        // Only the detector's trigger colliders are switched; the solid ones stay on, which is why
        // a parked car still blocks the way.
        for (engine::Collider* col : d->gameObject().GetComponents<engine::Collider>())
            if (col->isTrigger) col->SetEnabled(!parked);
    }
}

void TupleMissionController::PlaceCarsAtStart() {
    // Bounded by both lists: a car added after Awake has no recorded pose and stays where it is.
    for (size_t k = 0; k < cars.size() && k < startPositions.size(); ++k) {
        CarBehaviour* c = cars[k].get();
        if (!c) continue;
        c->transform().SetPosition(startPositions[k]);
        c->transform().SetRotation(startRotations[k]);
        if (auto* rb = c->GetComponent<engine::Rigidbody>()) {
            rb->SetVelocity(engine::Vector3(0.f));
            rb->SetAngularVelocity(engine::Vector3(0.f));
        }
    }
}

// Fills the countdown, shows the mission's objects, then puts the cars back at their poses before
// releasing them. The start trigger is hidden for the length of the run.
void TupleMissionController::OnMissionStart() {
    if (!wired_) {
        engine::Log::Error("TupleMissionController on '" + gameObject().name() + "' is missing part of its scene: not started");
        return;
    }
    isStarted = true;
    timer = outOfCortageMaxTime;
    outOfCortage = false;
    Show(endTrigger, true);
    Show(missionUI, true);
    Show(distanceGUI, true);
    if (auto* zone = colliderGroup.get()) zone->gameObject().SetActive(true);
    Show(startTrigger, false);
    // A car handed over through SetPlayer is kept; the game controller is asked only when there is
    // none.
    if (!playerCar && gameController) playerCar = gameController->GetPlayerCar();
    playerVehicle_ = playerCar ? playerCar->gameObject().GetComponent<engine::VehicleController>() : nullptr;

    PlaceCarsAtStart();
    for (auto& c : cars) {
        if (!c) continue;
        Park(*c, false);
        if (auto* vc = VehicleOf(*c)) {
            vc->SetEnabled(true);
            vc->ResetVehicle();
            vc->brakeInput = 0;
        }
        if (auto* ai = DriverOf(*c)) {
            // KeepColumn overwrites maxSpeed during a run, so the speed is remembered from the
            // first start; read again later, it could be a slowed value. The first car with a
            // positive speed sets it for the column.
            if (cruiseSpeed_ <= 0) cruiseSpeed_ = ai->maxSpeed;
            ai->maxSpeed = cruiseSpeed_;
            ai->SetEnabled(true);
            ai->Reset();
        }
        // A cortege drives with its hazard lights on.
        c->Emergency(true);
    }
    FollowCortege();
    // The indicator is given both ends of its job: its billboard looks to the zone, and its
    // pointer gets the player's car.
    if (targetIndicator) {
        if (auto* b = targetIndicator->GetComponentInChildren<BillboardObject>(true))
            b->lookTransform = colliderGroup ? &colliderGroup->transform() : nullptr;
        if (auto* pointer = targetIndicator->GetComponent<MissionPointer>()) pointer->SetPlayer(playerCar.get());
    }
}

// Centres the zone between the first and last cars present and turns it along the line from last
// to first. With the first at z = 40 and the last at z = 0, it sits at z = 20 facing +z.
void TupleMissionController::FollowCortege() {
    CarBehaviour *first = nullptr, *last = nullptr;
    for (auto& c : cars)
        if (c) {
            if (!first) first = c.get();
            last = c.get();
        }
    ColliderGroup* zone = colliderGroup.get();
    if (!zone || !first) return;
    const engine::Vector3 a = first->transform().position(), b = last->transform().position();
    engine::Vector3 along(a.x - b.x, 0, a.z - b.z);
    // With a single car, or two almost on one spot, the line is too short to give a direction, so
    // the first car's heading is used.
    if (glm::length(along) < 1.f) along = first->transform().forward();
    along.y = 0;
    zone->transform().SetPosition((a + b) * 0.5f);
    // Normalizing a vector of almost no length would give a useless rotation; the zone then keeps
    // the one it has.
    if (glm::length(along) > 1e-3f) zone->transform().SetRotation(engine::LookRotation(glm::normalize(along), engine::Up()));
}

void TupleMissionController::KeepColumn() {
    // A car eases off while the one behind it falls back (held at a light, say), so the column
    // stays together; at `columnGap` + 10 m it waits.
    CarBehaviour* behind = nullptr;
    // Runs from the tail to the head, so that `behind` is the nearest car present further back.
    // The tail has none and keeps the full speed.
    for (auto it = cars.rbegin(); it != cars.rend(); ++it) {
        CarBehaviour* c = it->get();
        if (!c) continue;
        if (auto* ai = DriverOf(*c)) {
            float share = 1;
            if (behind) {
                const float gap = glm::distance(c->transform().position(), behind->transform().position());
                // With a columnGap of 30, a gap of 30 m or less gives the full share, 35 m gives
                // (40 - 35) / 10 = 0.5, and 40 m or more gives 0.
                share = std::clamp((columnGap + 10.f - gap) / 10.f, 0.f, 1.f);
            }
            ai->maxSpeed = cruiseSpeed_ * share;
        }
        behind = c;
    }
}

// The zone is moved before it is asked about the player.
void TupleMissionController::FixedUpdate() {
    if (!isStarted) return;
    FollowCortege();
    KeepColumn();
    const ColliderGroup* zone = colliderGroup.get();
    outOfCortage = !(zone && zone->IsCollided());
    const CollisionDetector* end = endDetector_.get();
    const engine::VehicleController* vc = playerVehicle_.get();
    // The player has to be on the destination and at rest; fabs makes slow reversing count as
    // movement too.
    if (end && end->IsCollided() && vc && std::fabs(vc->speed()) < 0.01f) OnMissionSuccess();
}

// Time is spent only while the player is outside. The clock is tested before the deduction, so the
// failure comes on the update after it has run out.
void TupleMissionController::Update() {
    if (!isStarted || !outOfCortage) return;
    if (timer > 0) timer -= engine().time().deltaTime;
    else OnMissionFail(FailReason::BY_TIME);
}

void TupleMissionController::LateUpdate() {
    if (!isStarted) return;
    if (auto* text = distanceText.get(); text && playerCar && endTrigger)
        text->text = FormatMissionDistance(glm::distance(playerCar->position(), endTrigger->transform().position()),
                                           distanceTreshold);
    // The indicator's own active state records that a departure has been dealt with. On the first
    // frame outside it is still off, so the block switches the displays and refills the timer; on
    // later ones the block is skipped and the countdown goes on. Inside the zone the block runs
    // each frame and returns early.
    if (!outOfCortage || !(targetIndicator && targetIndicator->activeSelf())) {
        Show(targetIndicator, outOfCortage);
        Show(targetIndicatorGUI, outOfCortage);
        if (auto* r = zoneRenderer_.get()) r->SetEnabled(outOfCortage);
        Show(distanceGUI, !outOfCortage);
        Show(endTrigger, !outOfCortage);
        if (!outOfCortage) return;
        timer = outOfCortageMaxTime;  // every new departure gets the whole time again
    }
    // Whole seconds, cut rather than rounded: 14.9 shows as 14 s.
    if (auto* text = outOfCortageText.get()) text->text = engine::Format("{0} s", static_cast<long long>(std::trunc(timer)));
}

void TupleMissionController::OnCortegeTouched() {
    // The first touch clears isStarted through OnMissionFail, so further touches, from this car or
    // another, don't fail the run again.
    if (!isStarted) return;
    if (auto* vc = playerVehicle_.get()) vc->brakeInput = 1;
    OnMissionFail(FailReason::CRASHED);
}

// OnMissionEnd comes before the game controller is told, so isStarted is already false when its
// completion call runs.
void TupleMissionController::OnMissionSuccess() {
    Show(missionUI, false);
    Show(successUI, true);
    OnMissionEnd();
    if (auto* gc = gameController.get()) gc->OnFreightMissionComplete();
    for (auto& c : cars) {
        if (!c) continue;
        // The drivers are switched off along with the braking, so the cars are left with no
        // throttle and full brake.
        if (auto* ai = DriverOf(*c)) ai->SetEnabled(false);
        if (auto* vc = VehicleOf(*c)) {
            vc->throttleInput = 0;
            vc->brakeInput = 1;
        }
    }
}

// The reason is written before the panel is shown; a value outside the two known ones leaves the
// text empty.
void TupleMissionController::OnMissionFail(FailReason reason) {
    if (auto* t = failReasonText.get()) {
        switch (reason) {
            case FailReason::BY_TIME: t->text = failedByTimeText; break;
            case FailReason::CRASHED: t->text = failedByCrashText; break;
            default: t->text.clear(); break;
        }
    }
    Show(missionUI, false);
    Show(failUI, true);
    OnMissionEnd();
}

// The ending common to success and failure. The result panels are left to the callers, and the
// start trigger comes back on here.
void TupleMissionController::OnMissionEnd() {
    isStarted = false;
    Show(targetIndicator, false);
    Show(endTrigger, false);
    Show(distanceGUI, false);
    if (auto* zone = colliderGroup.get()) zone->gameObject().SetActive(false);
    Show(startTrigger, true);
}

// Closes the panels and hands the return to CoroutineHost, since this object is already inactive
// by then. After resetMissionTime, 120 seconds by default, the callback runs Reset and so parks
// the cars at their start poses.
void TupleMissionController::OnMakeMissionInactive() {
    gameObject().SetActive(false);
    Show(missionUI, false);
    Show(successUI, false);
    Show(failUI, false);
    CoroutineHost::ReturnLater(*this, resetMissionTime, [this] { Reset(); });
}
