/*
 * Runs a drive on a track with one player car and a number of computer cars. Awake registers the
 * handlers for the on-screen buttons; Start finds the waypoints and the spawn point, then creates
 * the player's car and after it the others. In each frame Update merges the held buttons, keyboard
 * and gamepad into one set of inputs for InputManager3 and moves the rev needle. SpawnPlayer sets
 * the references to the player's car and its parts together and runs again on a restart, so the
 * handlers read them anew for each message.
 */
#include "modes/TestTrackController.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"
#include "app/RkResources.h"
#include "input/ControlTypeEnum.h"
#include "input/InputManager3.h"
#include "input/VehicleStandardInput.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/world/RoadNetwork.h"
#include "profile/PlayerInfo.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/Tachometr.h"
#include "vehicle/VehicleAudioExt.h"

using engine::GameObject;
using engine::Vector3;
using engine::input::GamepadAxis;
using engine::input::GamepadButton;
using engine::input::Key;

namespace {

// Every collider object of a car takes the layer and tag of its driver (the player's carry "Player").
void SetDriverLayer(GameObject& car, int layer, const std::string& colliderTag) {
    car.SetLayer(layer);
    for (engine::Collider* c : car.GetComponentsInChildren<engine::Collider>(true)) {
        // The tag goes on each object that holds a collider, because trigger volumes such as
        // RaceInfo test the tag of the collider's own object.
        c->gameObject().SetLayer(layer);
        c->gameObject().SetTag(colliderTag);
    }
}

}  // namespace

void TestTrackController::Reflect(engine::TypeBuilder<TestTrackController>& t) {
    // A Range belongs to the field named just before it, so a new field must not be put between
    // the two.
    t.Field("playerSpawn", &TestTrackController::playerSpawn)
        .Field("waypoints", &TestTrackController::waypoints)
        .Field("cameraController", &TestTrackController::cameraController)
        .Field("inputManager", &TestTrackController::inputManager)
        .Field("tachometer", &TestTrackController::tachometer)
        .Field("sirenButton", &TestTrackController::sirenButton)
        .Field("carName", &TestTrackController::carName)
        .Field("computerCars", &TestTrackController::computerCars)
        .Range(0, 64)
        .Field("computerCarSpacing", &TestTrackController::computerCarSpacing)
        .Range(1, 500)
        .Field("playerLayer", &TestTrackController::playerLayer)
        .Range(0, 31)
        .Field("computerLayer", &TestTrackController::computerLayer)
        .Range(0, 31)
        .Field("backScene", &TestTrackController::backScene)
        .Field("resetCarDelaySeconds", &TestTrackController::resetCarDelaySeconds);
}

void TestTrackController::Awake() {
    // The on-screen controls: press and release messages from the driving screen's buttons.
    auto hold = [this](const char* down, const char* up, bool TestTrackController::*flag) {
        // `flag` is captured by value because the handlers run after Awake's locals are gone. A
        // press sets the flag and its release clears it, so a held button needs no repeated
        // messages.
        RegisterMessage(down, [this, flag](const std::any&) { this->*flag = true; });
        RegisterMessage(up, [this, flag](const std::any&) { this->*flag = false; });
    };
    hold("OnGasDown", "OnGasUp", &TestTrackController::gasHeld_);
    hold("OnBrakeDown", "OnBrakeUp", &TestTrackController::brakeHeld_);
    hold("OnLeftDown", "OnLeftUp", &TestTrackController::leftHeld_);
    hold("OnRightDown", "OnRightUp", &TestTrackController::rightHeld_);
    hold("OnHandbrakeDown", "OnHandbrakeUp", &TestTrackController::handbrakeHeld_);
    auto onCar = [this](const char* name, void (CarBehaviour::*op)()) {
        RegisterMessage(name, [this, op](const std::any&) {
            // Looked up at each message, so the buttons work on the new car after a restart and do
            // nothing while there is no car.
            if (CarBehaviour* b = behaviour_.get()) (b->*op)();
        });
    };
    // CarBehaviour also has a FrontLight that takes a bool; the type of `op` picks the one without
    // arguments.
    onCar("OnBtnLights", &CarBehaviour::FrontLight);
    onCar("OnBtnEmergency", &CarBehaviour::Emergency);
    onCar("OnBtnLeftSignal", &CarBehaviour::LeftLight);
    onCar("OnBtnRightSignal", &CarBehaviour::RightLight);
    onCar("OnBtnSiren", &CarBehaviour::Siren);
    onCar("OnHornDown", &CarBehaviour::Horn);
    onCar("OnHornUp", &CarBehaviour::HornStop);
    RegisterMessage("OnBtnCamera", [this](const std::any&) {
        if (auto* cam = cameraController.get()) cam->NextCameraMode();
    });
    RegisterMessage("OnBtnReset", [this](const std::any&) { ResetPlayerCar(); });
    // After drowning: a fresh car at the start, with time running again.
    RegisterMessage("OnBtnRestart", [this](const std::any&) {
        engine().time().timeScale = 1.f;
        // The computer cars are left driving, so SpawnPlayer has to look for a clear place among
        // them.
        if (playerCar_) engine().Destroy(playerCar_.get());
        SpawnPlayer();
    });
    RegisterMessage("OnBtnBack", [this](const std::any&) {
        // If time was stopped, it runs again before the next scene is loaded.
        engine().time().timeScale = 1.f;
        engine().scenes().LoadScene(backScene);
    });
}

void TestTrackController::Start() {
    // The track's waypoints are built with the track, outside the scene file.
    if (!waypoints)
        if (GameObject* w = engine().Find("Waypoints")) waypoints = &w->transform();
    // So is a generated level's spawn point.
    if (!playerSpawn)
        if (GameObject* s = engine().Find("PlayerSpawn")) playerSpawn = &s->transform();
    if (InputManager3* im = inputManager.get()) {
        // With no stored choice the arrow buttons are used.
        im->SetControlType(engine::Prefs::GetInt(Constants::CONTROL_TYPE_PREF, static_cast<int>(ControlTypeEnum::Arrows)));
    }
    // There are no computer cars yet at this first call, so the player lands exactly on the spawn
    // point.
    SpawnPlayer();
    if (InputManager3* im = inputManager.get())
        im->SetManualTransmission(engine::Prefs::GetInt(Constants::TRANSMISSION_PREF, 0) == 1);
    SpawnComputerCars();
    if (sirenButton) sirenButton->SetActive(false);
}

void TestTrackController::ResetPlayerCar() {
    // Without a car, or without its input component, nothing happens and the delay is not started.
    auto* in = playerCar_ ? playerCar_->GetComponent<VehicleStandardInput>() : nullptr;
    if (!in) return;
    // Real time keeps the delay the same whatever the time scale is. The stamp moves only when a
    // reset goes ahead, so presses during the delay do not prolong it.
    const double now = engine().time().realtimeSinceStartup;
    if (now < lastResetTime_ + resetCarDelaySeconds) return;
    lastResetTime_ = now;
    engine::Transform& t = playerCar_->transform();
    engine::RoadPoint road;
    // The car's present heading is passed on to choose between the directions along the road. If
    // no road is found, the car is not moved here and only its own reset runs.
    if (engine::RoadNetwork::Get(engine()).Nearest(t.position(), road)) {
        const Vector3 along = road.DirectionNearest(t.forward());
        // Above the road; the car's own reset in the next physics step sets it down on its wheels.
        if (auto* rb = playerCar_->GetComponent<engine::Rigidbody>())
            rb->Teleport(road.position + Vector3(0, 1.f, 0), engine::LookRotation(along));
        else
            t.SetPositionAndRotation(road.position + Vector3(0, 1.f, 0), engine::LookRotation(along));
    }
    in->ResetCar();
}

Vector3 TestTrackController::ClearSpawnPoint(const Vector3& spawn, const Vector3& forward) const {
    // A computer car on the spot, or close behind it and coming, could not stop in time: the car
    // is put a little further along the road instead (or back), wherever that is clear.
    auto clear = [&](const Vector3& p) {
        for (const auto& ai : aiCars_) {
            if (!ai) continue;
            // The offset is split into a part along `forward`, which must be of unit length, and
            // the rest across it. A car closer than 7 m blocks the place from any side; one behind
            // blocks it up to 35 m if it is less than 4 m to the side. So 20 m behind and 2 m
            // across blocks it, while 20 m ahead does not.
            const Vector3 d = ai->transform().position() - p;
            const float along = glm::dot(d, forward);
            const float across = glm::length(d - forward * along);
            if (glm::length(d) < 7.f || (along < 0.f && along > -35.f && across < 4.f)) return false;
        }
        return true;
    };
    // The order is the preference: the spot itself first, then places ahead before those equally
    // far back. If none is clear, the original spot is used after all.
    for (float shift : {0.f, 12.f, 24.f, -12.f, 36.f, -24.f, 48.f})
        if (clear(spawn + forward * shift)) return spawn + forward * shift;
    return spawn;
}

void TestTrackController::SpawnPlayer() {
    const auto cars = Rk::RkResources::Cars::GetAll();
    // This check must come before the clamp below, whose upper bound would be -1 for an empty
    // list.
    if (cars.empty()) {
        engine::Log::Error("Test track: there are no cars");
        return;
    }
    // A set `carName` that loads wins over the player's own choice.
    GameObject* tmpl = carName.empty() ? nullptr : Rk::RkResources::Cars::Load(carName);
    if (!tmpl) {
        const int index = PlayerInfo::CurrentCarIndex();
        // The clamp turns an index out of range into a valid one: with 5 cars, 9 becomes 4 and -1
        // becomes 0.
        tmpl = cars[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(cars.size()) - 1))];
    }
    const engine::Quaternion rot = playerSpawn ? playerSpawn->rotation() : engine::IdentityRotation();
    const Vector3 pos = ClearSpawnPoint(playerSpawn ? playerSpawn->position() : Vector3(0.f), rot * Vector3(0, 0, 1));
    GameObject* car = engine().Instantiate(*tmpl, pos, rot);
    SetDriverLayer(*car, playerLayer, Constants::PLAYER_TAG);
    playerCar_ = car;
    // The local `car` hides the member of the same name, hence `this->`.
    this->car = &car->transform();
    behaviour_ = car->GetComponent<CarBehaviour>();
    vehicle_ = car->GetComponent<engine::VehicleController>();
    if (auto* in = car->GetComponent<VehicleStandardInput>()) {
        // This ties the car to the same manager that ReadDevices writes to.
        in->inputMngr = inputManager.get();
        in->SetEnabled(true);
    }
    // No computer driver on the player's car here: even while it only measures, its engine step
    // writes its own pedal values into the controller, and the brake lamps would show them.
    if (auto* ai = car->GetComponent<SmartAICarController>()) ai->SetEnabled(false);
    if (auto* cam = cameraController.get()) {
        cam->SetTarget(&car->transform());
        cam->Snap();
    }
}

void TestTrackController::SpawnComputerCars() {
    const auto cars = Rk::RkResources::Cars::GetAll();
    // One stretch between two waypoints is the least that gives a driving direction.
    if (cars.empty() || !waypoints || waypoints->childCount() < 2) return;
    // A grid ahead of the player's spawn along the ring, one car every `computerCarSpacing` metres
    // in alternate lanes: they drive away from the player rather than through where it stands.
    std::vector<Vector3> chain;
    for (engine::Transform* w : waypoints->children()) chain.push_back(w->position());
    const Vector3 start = playerSpawn ? playerSpawn->position() : chain.front();
    // The grid is counted from the waypoint nearest to the player, by straight distance.
    size_t nearest = 0;
    for (size_t i = 1; i < chain.size(); ++i)
        if (glm::distance(chain[i], start) < glm::distance(chain[nearest], start)) nearest = i;
    float roadHalfWidth = 5.5f;
    engine::RoadPoint road;
    // The default half width stays in use when no road is found near the start.
    if (engine::RoadNetwork::Get(engine()).Nearest(start, road)) roadHalfWidth = road.halfWidth;
    // The first car stands one and a half spacings ahead and each further one a spacing more: with
    // 40 m the marks are 60, 100 and 140 m. Both `wanted` and `walked` are running totals along
    // the waypoints, so `walked` must not be reset between cars.
    float wanted = computerCarSpacing * 1.5f;
    size_t i = nearest;
    float walked = 0;
    for (int n = 0; n < computerCars; ++n) {
        // Moves on to the first waypoint at or past the mark, so the real gaps depend on how
        // densely the waypoints lie. The modulo carries the walk over the end of the ring.
        while (walked < wanted) {
            const size_t next = (i + 1) % chain.size();
            walked += glm::distance(chain[i], chain[next]);
            i = next;
        }
        wanted += computerCarSpacing;
        const size_t next = (i + 1) % chain.size();
        const Vector3 dir = glm::normalize(chain[next] - chain[i]);
        // The cross product with the up axis is level and at right angles to the direction of
        // travel, so cars stand 2.2 m to one side of the waypoint line for even `n` and to the
        // other for odd.
        const Vector3 side = glm::normalize(glm::cross(dir, Vector3(0, 1, 0))) * ((n % 2) ? 2.2f : -2.2f);
        // When there are more computer cars than models, the models repeat in order.
        GameObject* tmpl = cars[static_cast<size_t>(n) % cars.size()];
        GameObject* ai = engine().Instantiate(*tmpl, chain[i] + side + Vector3(0, 0.1f, 0), engine::LookRotation(dir));
        SetDriverLayer(*ai, computerLayer, "Untagged");
        if (auto* driver = ai->GetComponent<SmartAICarController>()) {
            driver->controlledByUser = false;
            driver->waypointContainer = waypoints.get();
            driver->currentWaypoint = static_cast<int>(next);  // on from its place, not back to the first
            // Top speeds cycle through 18, 20 and 22, so neighbours in the grid differ in pace.
            driver->maxSpeed = 18.f + 2.f * static_cast<float>(n % 3);
            // The size is fitted before the driver is enabled here, because its lane limit depends
            // on it.
            FitDriverToCar(*driver, *ai, roadHalfWidth);
            driver->SetEnabled(true);
        }
        if (auto* b = ai->GetComponent<CarBehaviour>()) b->FrontLight(true);
        // ClearSpawnPoint goes through this list when the player's car is created again.
        aiCars_.emplace_back(ai);
    }
}

void TestTrackController::FitDriverToCar(SmartAICarController& driver, GameObject& car, float roadHalfWidth) {
    // The car's size from its solid boxes, in its own coordinates.
    float halfWidth = 0, front = 0;
    for (auto* box : car.GetComponentsInChildren<engine::BoxCollider>(true)) {
        // Trigger boxes are not part of the solid body and would make the car seem larger.
        if (box->isTrigger) continue;
        const engine::Transform& bt = box->transform();
        // Going through world space and back puts the centre in the car's coordinates, however
        // deep the box sits among its children.
        const Vector3 local = car.transform().InverseTransformPoint(bt.TransformPoint(box->center));
        // At scale 1, a box centred 0.2 to the side and 1.6 wide gives 0.2 + 0.8 = 1.0. The
        // largest value over all solid boxes counts.
        halfWidth = std::max(halfWidth, std::fabs(local.x) + box->size.x * 0.5f * bt.lossyScale().x);
        front = std::max(front, local.z + box->size.z * 0.5f * bt.lossyScale().z);
    }
    // Without boxes of a plausible size the driver keeps the values it already has.
    if (halfWidth > 0.3f) driver.halfWidth = halfWidth;
    if (front > 0.5f) driver.frontOffset = front;
    // Going round something it keeps its wheels on the road.
    driver.maxLaneOffset = std::max(0.f, roadHalfWidth - driver.halfWidth - 0.3f);
}

void TestTrackController::Update() {
    ReadDevices();
    // The rev needle follows the engine sound's simulated rpm, so what the player hears and sees agree.
    if (auto* t = tachometer.get()) {
        // A car without the sound component shows the vehicle controller's rpm instead.
        if (auto* sound = playerCar_ ? playerCar_->GetComponent<VehicleAudioExt>() : nullptr)
            t->SetCurrentRPM(sound->simulatedEngineRpm());
        else if (vehicle_)
            t->SetCurrentRPM(vehicle_->engineRpm());
    }
}

void TestTrackController::ReadDevices() {
    const auto& in = engine::input::InputSystem::Of(engine());
    const bool pad = in.gamepadConnected();
    const float padSteer = pad ? in.GetAxis(GamepadAxis::LeftX) : 0.f;
    // The sources are joined with "or", so letting go of one does not cancel another that is still
    // held. A trigger counts as pressed above 0.2 of its travel.
    const bool gas = gasHeld_ || in.GetKey(Key::UpArrow) || in.GetKey(Key::W) ||
                     (pad && in.GetAxis(GamepadAxis::RightTrigger) > 0.2f);
    const bool brake = brakeHeld_ || in.GetKey(Key::DownArrow) || in.GetKey(Key::S) ||
                       (pad && in.GetAxis(GamepadAxis::LeftTrigger) > 0.2f);
    const bool left = leftHeld_ || in.GetKey(Key::LeftArrow) || in.GetKey(Key::A);
    const bool right = rightHeld_ || in.GetKey(Key::RightArrow) || in.GetKey(Key::D);
    const bool handbrake = handbrakeHeld_ || in.GetKey(Key::Space) || (pad && in.GetButton(GamepadButton::South));
    if (InputManager3* im = inputManager.get()) {
        im->SetAccelerate(gas);
        im->SetBrake(brake);
        im->SetLeftSteerBtn(left);
        im->SetRightSteerBtn(right);
        // The stick steers in proportion, past a small dead zone.
        const float dead = 0.08f;
        // The dead zone is taken off and the rest stretched to the full range: 0.08 gives 0, 0.54
        // gives 0.46 / 0.92 = 0.5, and 1 gives 1. Without the subtraction the steering would jump
        // at the edge of the zone; copysign makes it work for both sides.
        const float stick = std::fabs(padSteer) > dead ? (padSteer - std::copysign(dead, padSteer)) / (1.f - dead) : 0.f;
        im->SetSteerAxis(stick);
        im->SetHandbrake(handbrake);
    }

    CarBehaviour* b = behaviour_.get();
    if (b) {
        if (in.GetKeyDown(Key::L)) b->FrontLight();
        if (in.GetKeyDown(Key::Q)) b->LeftLight();
        if (in.GetKeyDown(Key::E)) b->RightLight();
        if (in.GetKeyDown(Key::Z)) b->Emergency();
        if (in.GetKeyDown(Key::X)) b->Siren();
        const bool horn = in.GetKey(Key::H) || (pad && in.GetButton(GamepadButton::North));
        // The horn is called only when the key or pad state changes. `hornHeld_` does not follow
        // the on-screen button, so a horn started there is not stopped by the next frame's idle
        // keyboard.
        if (horn && !hornHeld_) b->Horn();
        if (!horn && hornHeld_) b->HornStop();
        hornHeld_ = horn;
    }
    if (in.GetKeyDown(Key::V)) ToggleTractionControl();
    // Sent as messages to this object, so keys and on-screen buttons end in the same handlers
    // registered in Awake.
    if (in.GetKeyDown(Key::C) || (pad && in.GetButtonDown(GamepadButton::West))) gameObject().SendMessage("OnBtnCamera");
    if (in.GetKeyDown(Key::R) || (pad && in.GetButtonDown(GamepadButton::East))) gameObject().SendMessage("OnBtnReset");
    if (in.backPressed()) gameObject().SendMessage("OnBtnBack");
}

void TestTrackController::ToggleTractionControl() {
    engine::VehicleController* vc = playerVehicle();
    if (!vc) return;
    // The setting is held by the vehicle controller, so a car created by a restart begins with its
    // own.
    vc->tractionControlOn = !vc->tractionControlOn;
    engine::Log::Info(std::string("Traction control ") + (vc->tractionControlOn ? "on" : "off"));
}

void TestTrackController::SirenTaked(float time) {
    // The time goes to the car only; this class does not count it down, and the button stays until
    // HideSirenButton is called.
    if (CarBehaviour* b = behaviour_.get()) b->SetPoliceHorn(time);
    if (sirenButton) sirenButton->SetActive(true);
}

void TestTrackController::HideSirenButton() {
    if (sirenButton) sirenButton->SetActive(false);
}
