/*
 * Sets up the player's car in a driving scene and turns the screen's buttons into actions on it.
 * Awake registers the button messages and finds the sibling components; Start then resolves the
 * scenery, tries the online room and otherwise places the car itself, and Update handles the back
 * key and refreshes the display. The stored profile decides which car is made and how it is
 * painted and equipped. Handlers reach the car through references that may be empty, so most of
 * them do nothing without a car. Scene changes go through LeaveScene, and a race's start pose
 * travels to the next scene in SceneTransaction.
 */
#include "modes/GameController3.h"

#include "modes/FreeRideOnline.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"
#include "app/RkResources.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "environment/ReflectionManager.h"
#include "garage/AvailableColors.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "garage/TuningController.h"
#include "input/ControlTypeEnum.h"
#include "input/InputManager3.h"
#include "input/SteeringWheel.h"
#include "input/VehicleStandardInput.h"
#include "modes/Gasoline.h"
#include "modes/GuiController3.h"
#include "modes/PlayerCarReceiver.h"
#include "modes/RaceInfo.h"
#include "modes/RaceInfoHolder.h"
#include "modes/SmartAICarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/InputField.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDamage.h"
#include "platform/render/Light.h"
#include "profile/ExtendedPrefs.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileHolder.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/DrownController.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Accepts an empty reference, so a scene may leave out optional screens and content without a
// check at each call.
void SetActive(const engine::Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void GameController3::Reflect(engine::TypeBuilder<GameController3>& t) {
    // The strings are the keys under which the fields are bound, so renaming one cuts off whatever
    // still uses the old key.
    t.Field("raceInfo", &GameController3::raceInfo)
        .Field("spawnPoint", &GameController3::spawnPoint)
        .Field("cameraController", &GameController3::cameraController)
        .Field("resetCarDelaySeconds", &GameController3::resetCarDelaySeconds)
        .Field("enableGasoline", &GameController3::enableGasoline)
        .Field("dynamicMass", &GameController3::dynamicMass)
        .Field("massValue", &GameController3::massValue)
        .Field("defaultGameType", &GameController3::defaultGameType)
        .Field("multiplayerSpawnPoints", &GameController3::multiplayerSpawnPoints)
        .Field("freeRidePlayers", &GameController3::freeRidePlayers)
        .Field("singlePlayerContent", &GameController3::singlePlayerContent)
        .Field("multiplayerCanvas", &GameController3::multiplayerCanvas)
        .Field("commonCanvas", &GameController3::commonCanvas)
        .Field("nicknameUI", &GameController3::nicknameUI)
        .Field("preloader", &GameController3::preloader)
        .Field("nicknameField", &GameController3::nicknameField)
        .Field("playerLayer", &GameController3::playerLayer)
        .Field("spawnPointName", &GameController3::spawnPointName)
        .Field("multiplayerSpawnPointsName", &GameController3::multiplayerSpawnPointsName)
        .Field("singlePlayerContentName", &GameController3::singlePlayerContentName);
}

void GameController3::Awake() {
    // The driving screen's buttons send these messages to this object.
    auto on = [this](const char* name, void (GameController3::*op)()) {
        // The method pointer is captured by value because the handler outlives both this helper
        // and Awake. The message's argument is ignored.
        RegisterMessage(name, [this, op](const std::any&) { (this->*op)(); });
    };
    on("SetPause", &GameController3::SetPause);
    on("OnBtnContinue", &GameController3::OnBtnContinue);
    on("OnBtnRestart", &GameController3::OnBtnRestart);
    on("OnBtnGarage", &GameController3::OnBtnGarage);
    on("OnBtnMenu", &GameController3::OnBtnMenu);
    on("OnBtnResetCar", &GameController3::OnBtnResetCar);
    on("OnBtnChangeCam", &GameController3::OnBtnChangeCam);
    on("OnBtnEmergency", &GameController3::OnBtnEmergency);
    on("OnBtnLeftLight", &GameController3::OnBtnLeftLight);
    on("OnBtnRightLight", &GameController3::OnBtnRightLight);
    on("OnBtnFrontLight", &GameController3::OnBtnFrontLight);
    on("OnBtnHorn", &GameController3::OnBtnHorn);
    on("OnBtnHornUp", &GameController3::OnBtnHornUp);
    on("OnBtnSirene", &GameController3::OnBtnSirene);
    on("OnRaceStartButtonClick", &GameController3::OnRaceStartButtonClick);
    on("OnBtnRefuel", &GameController3::OnBtnRefuel);
    on("RefuelWithCans", &GameController3::RefuelWithCans);
    on("BuyGasoline", &GameController3::BuyGasoline);
    // The options and fuel dialog messages act on the screen alone, so they have no method of
    // their own. `guiCtrl` is read when the message arrives, which is why they can be registered
    // before it is filled below.
    RegisterMessage("OnBtnOptions", [this](const std::any&) {
        if (auto* gui = guiCtrl.get()) gui->ShowOptions(true);
    });
    RegisterMessage("OnBtnCloseOptions", [this](const std::any&) {
        if (auto* gui = guiCtrl.get()) gui->ShowOptions(false);
    });
    RegisterMessage("OnBtnCloseFuelDialog", [this](const std::any&) {
        if (auto* gui = guiCtrl.get()) SetActive(gui->refuelWithCansDialog, false);
    });
    // Both sit on this same object. They must be found before Start, which uses them to bind the
    // water, fit the car's input and apply the options.
    guiCtrl = GetComponent<GuiController3>();
    input_ = GetComponent<InputManager3>();
}

// Returns null both when no object carries the main tag and when that object has no
// GameController3, so callers need only one check.
GameController3* GameController3::Find(engine::Engine& engine) {
    GameObject* main = engine.FindWithTag(Constants::MAIN_TAG);
    return main ? main->GetComponent<GameController3>() : nullptr;
}

// `defaultGameType` decides when no game type was stored, for example when the scene is started
// directly.
bool GameController3::IsMultiplayer() const {
    const auto type = SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, defaultGameType);
    return type == GameType::MULTIPLAYER_FREE_RIDE;
}

// References that are already set win; the names only fill the gaps. It has to run before Start
// reads the spawn point's pose.
void GameController3::FindNamedScenery() {
    // An empty name means "not configured" and is not searched for.
    auto find = [this](const std::string& name) -> GameObject* { return name.empty() ? nullptr : engine().Find(name); };
    if (!spawnPoint)
        if (GameObject* go = find(spawnPointName)) spawnPoint = &go->transform();
    if (!multiplayerSpawnPoints)
        if (GameObject* go = find(multiplayerSpawnPointsName)) multiplayerSpawnPoints = &go->transform();
    if (!singlePlayerContent) singlePlayerContent = find(singlePlayerContentName);
    if (!spawnPoint) engine::Log::Warning("GameController3: no spawn point; the car starts at the origin");
}

// Only empty fields are filled, so a volume that brings its own camera or prompts keeps them.
void GameController3::BindWater() {
    // Water volumes made by a builder know neither the camera nor the driving screen's prompts.
    GuiController3* gui = guiCtrl.get();
    // The `true` takes in inactive volumes as well, so one that is switched on later is already
    // bound.
    for (DrownController* water : engine().FindObjectsOfType<DrownController>(true)) {
        if (!water->cameraController) water->cameraController = cameraController;
        if (gui && !water->wastedGUI) water->wastedGUI = gui->wastedGui;
        if (gui && !water->restartGui) water->restartGui = gui->restartGui;
    }
}

void GameController3::Start() {
    // The time scale belongs to the engine, not to this object, so the scene sets its own start
    // value instead of relying on what the last one left.
    engine().time().timeScale = 1.f;
    FindNamedScenery();
    BindWater();
    online_ = IsMultiplayer();
    if (auto* field = nicknameField.get()) field->SetTextWithoutNotify(PlayerInfo::Nickname());
    // When connecting fails, `online_` is cleared before anything else reads it. The scene then
    // takes the whole offline path, including a pause that really stops time. When it succeeds,
    // the block below is skipped and Start places no car itself.
    if (online_ && !Connect()) {
        engine::Log::Warning("GameController3: online free ride has no room service here; playing offline");
        online_ = false;
    }
    if (!online_) {
        auto& store = SceneTransaction::Instance();
        // A pose left by OnRaceStartButtonClick comes before the scene's own spawn point. With a
        // race pose of (120, 0, 40) stored, the car starts there; with nothing stored it starts at
        // `spawnPoint`, and without that at the origin, unrotated.
        const Vector3 pos = store.Pop<Vector3>(SPAWN_POSITION_TAG, spawnPoint ? spawnPoint->position() : Vector3(0.f));
        const Quaternion rot =
            store.Pop<Quaternion>(SPAWN_ROTATION_TAG, spawnPoint ? spawnPoint->rotation() : engine::IdentityRotation());
        InitializePlayer(pos, rot, false);
    }
    ShowScreens(online_);
    // The stored options once the control groups have taken their start state.
    StartRoutine([](GameController3* self) -> engine::Routine {
        // The controller comes in as a parameter because a coroutine keeps its parameters in its
        // own frame. A capture would live in the temporary lambda, which is gone when the routine
        // resumes.
        co_await engine::NextFrame{};
        self->ApplyStoredOptions();
    }(this));
}

// Matches by dynamic cast, so a component of a class derived from FreeRideOnline is found too. The
// first match wins, and null means this scene object has no online part.
FreeRideOnline* GameController3::Online() const {
    for (auto& c : gameObject().components())
        if (auto* online = dynamic_cast<FreeRideOnline*>(c.get())) return online;
    return nullptr;
}

// False covers two cases alike: there is no online component, or it declined to start.
bool GameController3::Connect() {
    FreeRideOnline* online = Online();
    return online && online->StartOnline(*this);
}

void GameController3::Disconnect() {
    if (FreeRideOnline* online = Online()) online->StopOnline();
}

// Single-player content and the multiplayer canvas exclude each other. Online, the common canvas
// starts hidden behind the preloader; InitializePlayer is what switches it on.
void GameController3::ShowScreens(bool online) {
    SetActive(singlePlayerContent, !online);
    SetActive(multiplayerCanvas, online);
    SetActive(commonCanvas, !online);
    SetActive(preloader, online);
    SetActive(nicknameUI, false);
}

GameObject* GameController3::CreatePlayerCar(GameObject& carTemplate, const Vector3& position,
                                             const Quaternion& rotation, bool online) {
    // Without an online component the request falls through to a plain local instance.
    if (online)
        if (FreeRideOnline* o = Online()) return o->CreateOnlineCar(carTemplate, position, rotation);
    return engine().Instantiate(carTemplate, position, rotation);
}

// Builds the car and connects it in dependency order: the instance first, then its tags, paint and
// parts, then the references and receivers, and last the camera and the races. If the catalogue is
// empty or no instance is made, it returns early and the current car stays as it was.
void GameController3::InitializePlayer(const Vector3& position, const Quaternion& rotation, bool online) {
    engine::Log::Info("Initialize player");
    SetActive(commonCanvas, true);
    const auto cars = Rk::RkResources::Cars::GetAll();
    if (cars.empty()) {
        engine::Log::Error("GameController3: the car catalogue is empty; no car to drive");
        return;
    }
    int index = PlayerInfo::CurrentCarIndex();
    // Valid indices run from 0 to size - 1. With 12 cars, a stored 11 is used, while 12 or -1
    // falls back to car 0.
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        engine::Log::Warning("GameController3: stored car " + std::to_string(index) + " is not in the catalogue of " +
                             std::to_string(cars.size()) + "; driving car 0");
        index = 0;
    }
    GameObject* newCar = CreatePlayerCar(*cars[static_cast<size_t>(index)], position, rotation, online);
    if (!newCar) return;

    // The player's colliders carry the tag trigger volumes test for.
    newCar->SetLayer(playerLayer);
    // Inactive children are included, so a collider that is switched on later already has the
    // right layer and tag.
    for (engine::Collider* c : newCar->GetComponentsInChildren<engine::Collider>(true)) {
        c->gameObject().SetLayer(playerLayer);
        c->gameObject().SetTag(Constants::PLAYER_TAG);
    }

    if (auto* colors = newCar->GetComponent<AvailableColors>()) {
        const int n = static_cast<int>(colors->colors.size());
        const int c = PlayerInfo::CurrentCarColorIndex();
        // The range tests come first, so the colour list is only indexed with a valid position. A
        // colour that is out of range or not available is replaced by 0 in the profile itself.
        if (c < 0 || c >= n || !colors->colors[static_cast<size_t>(c)].IsAvailable())
            PlayerInfo::SetCarColorIndex(PlayerInfo::CurrentCarIndex(), 0);
        // Read again because the line above may have changed it. The second range test covers an
        // empty list: with n = 0 the index 0 fails `paint < n` and the car keeps its own paint.
        const int paint = PlayerInfo::CurrentCarColorIndex();
        if (auto* painter = newCar->GetComponent<CarPainter>(); painter && paint >= 0 && paint < n)
            painter->SetColor(colors->colors[static_cast<size_t>(paint)]);
    }
    TuningController::FitStoredParts(*newCar);
    // The tank and its gauge follow the same switch, so the gauge is never shown by this method
    // while gasoline is off.
    if (auto* fuel = newCar->GetComponent<Gasoline>()) fuel->SetEnabled(enableGasoline);
    if (auto* gui = guiCtrl.get()) SetActive(gui->fuelGauge, enableGasoline);
    vehicle_ = newCar->GetComponent<engine::VehicleController>();
    // Needs `vehicle_` from the line above. Without `dynamicMass` the car keeps the mass of its
    // template.
    if (dynamicMass)
        if (auto* vc = vehicle_.get(); vc && vc->rigidbody()) vc->rigidbody()->mass = massValue;
    if (auto* plates = newCar->GetComponent<CarNumberController>()) plates->SetNumber(PlayerInfo::CurrentCarNumber());
    if (auto* reflections = GetComponent<ReflectionManager>()) reflections->ApplyReflection(newCar);

    SetPlayerCar(&newCar->transform());
    if (auto* tag = newCar->GetComponent<ProfileHolder>()) tag->SetEnabled(false);
    // The input manager sits on this object, so a freshly made car has to be given it before its
    // input is enabled.
    if (auto* in = newCar->GetComponent<VehicleStandardInput>()) {
        in->inputMngr = input_.get();
        in->SetEnabled(true);
    }
    // The computer driver's engine step would write its own pedals into the player's car.
    if (auto* ai = newCar->GetComponent<SmartAICarController>()) ai->SetEnabled(false);
    if (auto* cam = cameraController.get()) {
        cam->SetTarget(&newCar->transform());
        cam->Snap();
    }

    // Both lists are emptied first, so a second call starts afresh instead of listing every race
    // twice.
    raceSubscriptions_.clear();
    raceInfo.clear();
    for (RaceInfo* info : engine().FindObjectsOfType<RaceInfo>()) {
        raceInfo.emplace_back(info);
        raceSubscriptions_.push_back(info->onRaceEnter.Subscribe([this](RaceInfo* i) { Info_onRaceEnter(i); }));
        raceSubscriptions_.push_back(info->onRaceExit.Subscribe([this](RaceInfo* i) { Info_onRaceExit(i); }));
    }
}

// `car` and `carBehaviour` must change together, since the button handlers use both. Null is
// allowed: it clears both, and the receivers are handed the null as well.
void GameController3::SetPlayerCar(engine::Transform* newCar) {
    car = newCar;
    carBehaviour = newCar ? newCar->gameObject().GetComponent<CarBehaviour>() : nullptr;
    HandCarToReceivers();
}

void GameController3::HandCarToReceivers() {
    // Only active ones: online the single-player content (the missions) is hidden and stays unbound.
    for (PlayerCarReceiver* r : engine().FindObjectsOfType<PlayerCarReceiver>()) r->SetPlayer(car.get());
}

// The holder is filled before the panel appears, because OnRaceStartButtonClick later reads the
// race to start from it.
void GameController3::Info_onRaceEnter(RaceInfo* info) {
    GuiController3* gui = guiCtrl.get();
    if (!gui || !gui->raceInfoHolder) return;
    gui->raceInfoHolder->SetRaceInfo(info);
    gui->ShowRacePanel(true);
}

void GameController3::Info_onRaceExit(RaceInfo*) {
    if (GuiController3* gui = guiCtrl.get()) gui->ShowRacePanel(false);
}

void GameController3::ApplyStoredOptions() {
    const int stored = engine::Prefs::GetInt(Constants::CONTROL_TYPE_PREF, static_cast<int>(ControlTypeEnum::Accelerometr));
    // Keeps a damaged or outdated setting within the three schemes: 7 becomes 2 and -1 becomes 0.
    SetControlType(std::clamp(stored, 0, 2));
    // Transmission and damage count as on only when the stored value is exactly 1, so a new
    // profile gets automatic gears and no damage.
    SetManualTransmission(engine::Prefs::GetInt(Constants::TRANSMISSION_PREF, 0) == 1);
    SetCarDamage(engine::Prefs::GetInt(Constants::CAR_DAMAGE_PREF, 0) == 1);
    // The shadows switch lives on the options panel, which applies it only once it is opened.
    const bool shadows = ExtendedPrefs::GetBool(Constants::SHADOWS_PREF, true);
    // Reaches only the lights that exist at this moment; one created later keeps its own shadow
    // setting.
    for (engine::render::Light* light : engine().FindObjectsOfType<engine::render::Light>())
        light->shadows = shadows ? engine::render::LightShadows::Soft : engine::render::LightShadows::None;
}

void GameController3::Update() {
    const auto& in = engine::input::InputSystem::Of(engine());
    // While a modal is open, the back key is ignored here, so one press does not also toggle the
    // pause.
    if (in.backPressed() && !engine::input::InputSystem::ModalOpen(engine())) {
        // Back closes the options panel first, then leaves or enters the pause.
        if (GuiController3* gui = guiCtrl.get(); gui && gui->optionsShown()) gui->ShowOptions(false);
        else SetPause();
    }
    GuiController3* gui = guiCtrl.get();
    if (!gui) return;
    // Shown while the car is nearly still, whichever way it rolls.
    const auto* vc = vehicle_.get();
    // The speed is signed, hence the absolute value: -0.4 shows the button and -3 hides it.
    // Without a vehicle it stays hidden.
    SetActive(gui->resetBtn, vc && std::fabs(vc->speed()) < 1.f);
    if (const CarBehaviour* b = carBehaviour.get()) gui->ShowLights(*b);
}

// A toggle: the same call enters and leaves the pause. The flag flips first, so the screen and the
// clock both follow the new state.
void GameController3::SetPause() {
    isPause = !isPause;
    if (auto* gui = guiCtrl.get()) gui->Pause(isPause);
    if (isPause) PauseTime();
    else UnpauseTime();
}

// Online the menu still opens, but time and sound run on, because one player's pause cannot stop
// the shared room.
void GameController3::PauseTime() {
    if (online_) return;
    engine().time().timeScale = Constants::FREEZE_TIME;
    if (auto* audio = engine::audio::AudioSystem::Find(engine())) audio->SetPaused(true);
}

// Mirrors PauseTime, including the online exception; whatever one of them stops, the other has to
// start again.
void GameController3::UnpauseTime() {
    if (online_) return;
    engine().time().timeScale = 1.f;
    if (auto* audio = engine::audio::AudioSystem::Find(engine())) audio->SetPaused(false);
}

void GameController3::LeaveScene(int buildIndex) {
    // Must come before the load: time scale and sound are engine-wide, and a scene left from the
    // pause menu would otherwise hand on a frozen clock and silence.
    UnpauseTime();
    if (online_) Disconnect();
    if (buildIndex >= 0) {
        Rk::SceneLoader::LoadScene(buildIndex, true, true);
    } else {
        // A scene outside the build list (a development scene) reloads by its name.
        engine().scenes().LoadSceneAsync(engine().scenes().activeScene().name);
    }
}

// The active scene's index may be negative here, which LeaveScene answers with a reload by name.
void GameController3::OnBtnRestart() { LeaveScene(engine().scenes().activeScene().buildIndex); }
void GameController3::OnBtnGarage() { LeaveScene(static_cast<int>(Rk::RkScene::GARAGE)); }
void GameController3::OnBtnMenu() { LeaveScene(static_cast<int>(Rk::RkScene::MENU)); }

void GameController3::SetCarDamage(bool damage) {
    GameObject* go = car ? &car->gameObject() : nullptr;
    auto* dmg = go ? go->GetComponent<engine::VehicleDamage>() : nullptr;
    if (!dmg) return;
    dmg->enableDamage = damage;
    // Switching damage off also repairs what the car has already suffered, so no dents remain that
    // could no longer be added to.
    if (!damage) dmg->RepairDamage();
}

void GameController3::SetManualTransmission(bool manual) {
    InputManager3* im = input_.get();
    if (!im) return;
    // The flag is set before the call, which runs for both directions and so finds the new value.
    im->manualTransmission = manual;
    im->EnableManualTransmission();
    // Switching back to automatic takes the gear selector off the screen again.
    if (!manual && im->transmissionGui) im->transmissionGui->SetActive(false);
}

void GameController3::SetControlType(int controlType) {
    InputManager3* im = input_.get();
    if (!im) return;
    // A new scheme replaces the controls of the one before.
    for (auto& group : im->controlGui)
        if (group) group->SetActive(false);
    // The wheel is a component with its own enabled state, so it is switched off separately from
    // the control groups.
    if (auto* wheel = im->steeringWheel.get()) wheel->SetEnabled(false);
    // The value is taken as given; ApplyStoredOptions clamps the stored one to 0 to 2 before
    // calling, and other callers must pass a value the input manager knows.
    im->controlType = controlType;
    im->SetControlType();
}

void GameController3::OnBtnResetCar() {
    // Real time, not game time, so the waiting period also runs down while the game is paused.
    const float now = static_cast<float>(engine().time().realtimeSinceStartup);
    // The comparison is strict. With a delay of 5 and the last reset at 20, presses up to and
    // including 25 are ignored and one at 25.1 works.
    if (!(now > lastResetTime + resetCarDelaySeconds)) return;
    GameObject* go = car ? &car->gameObject() : nullptr;
    auto* in = go ? go->GetComponent<VehicleStandardInput>() : nullptr;
    if (!in) return;
    in->ResetCar();
    // Stamped only after a reset was really requested, so a press without a car or its input costs
    // no waiting time.
    lastResetTime = now;
    HandCarToReceivers();
}

void GameController3::OnBtnChangeCam() {
    if (auto* cam = cameraController.get()) cam->NextCameraMode();
}

// The car and the screen are told separately, so either works when the other is absent. The three
// light handlers below follow the same pattern.
void GameController3::OnBtnEmergency() {
    if (auto* b = carBehaviour.get()) b->Emergency();
    if (auto* gui = guiCtrl.get()) gui->EmergencyPressed();
}

void GameController3::OnBtnLeftLight() {
    if (auto* b = carBehaviour.get()) b->LeftLight();
    if (auto* gui = guiCtrl.get()) gui->LeftLightPressed();
}

void GameController3::OnBtnRightLight() {
    if (auto* b = carBehaviour.get()) b->RightLight();
    if (auto* gui = guiCtrl.get()) gui->RightLightPressed();
}

void GameController3::OnBtnFrontLight() {
    if (auto* b = carBehaviour.get()) b->FrontLight();
    if (auto* gui = guiCtrl.get()) gui->FrontLightPressed();
}

// Starts the horn on press; OnBtnHornUp must follow on release to stop it.
void GameController3::OnBtnHorn() {
    if (auto* b = carBehaviour.get()) b->Horn();
}

void GameController3::OnBtnHornUp() {
    if (auto* b = carBehaviour.get()) b->HornStop();
}

void GameController3::OnBtnSirene() {
    if (auto* b = carBehaviour.get()) b->Siren();
}

void GameController3::OnRaceStartButtonClick() {
    GuiController3* gui = guiCtrl.get();
    RaceInfoHolder* holder = gui ? gui->raceInfoHolder.get() : nullptr;
    RaceInfo* info = holder ? holder->raceInfo.get() : nullptr;
    if (!info) return;
    // A race without its own spawn point starts at the pose of the RaceInfo object itself.
    const engine::Transform& pose = info->spawnPoint ? *info->spawnPoint : info->transform();
    auto& store = SceneTransaction::Instance();
    // Both values are stored before the load because the Start of the next driving scene takes
    // them out under the same tags.
    store.Put<Vector3>(SPAWN_POSITION_TAG, pose.position());
    store.Put<Quaternion>(SPAWN_ROTATION_TAG, pose.rotation());
    LeaveScene(static_cast<int>(info->loadingScene));
}

namespace {
// Gives null for a missing car as well as for a car without a tank, so the fuel handlers need a
// single test.
Gasoline* FuelOf(const engine::Ref<engine::Transform>& car) {
    return car ? car->gameObject().GetComponent<Gasoline>() : nullptr;
}
}  // namespace

void GameController3::OnBtnRefuel() {
    if (Gasoline* g = FuelOf(car)) g->OnBtnRefuel();
}

void GameController3::RefuelWithCans() {
    if (Gasoline* g = FuelOf(car)) g->RefuelWithCans();
}

// The dialog closes even when there is no tank to fill.
void GameController3::BuyGasoline() {
    if (Gasoline* g = FuelOf(car)) g->BuyGasoline();
    if (auto* gui = guiCtrl.get()) SetActive(gui->refuelWithCansDialog, false);
}

void GameController3::OnFreightMissionComplete() {
    if (Gasoline* g = FuelOf(car)) {
        // The level is written first, so Refuel runs with 100 and not with what was left after the
        // drive.
        g->gasoline = 100;
        g->Refuel();
    }
}

// `time` is passed on to the car unchanged; no timer runs here, so the button stays until
// HideSirenButton is called.
void GameController3::SirenTaked(float time) {
    if (auto* gui = guiCtrl.get()) SetActive(gui->sirenBtn, true);
    if (auto* b = carBehaviour.get()) b->SetPoliceHorn(time);
}

// Takes away only the button and leaves the car's horn as it is.
void GameController3::HideSirenButton() {
    if (auto* gui = guiCtrl.get()) SetActive(gui->sirenBtn, false);
}
