/*
 * Runs a race from the grid to the result screen. Start collects the screen parts and the course,
 * spawns one car per spawn point and leaves them all held; the countdown routine then releases
 * them together. Update reads the keys, advances the clock and ends the race when the player's lap
 * count reaches the target. gameState decides what each frame does, while isPaused is kept apart
 * from it, so a pause can fall in the countdown or in the race and return to the same state.
 */
#include "modes/GameController.h"

#include "platform/core/Prefs.h"

#include <cmath>
#include <typeindex>

#include "ads/AdsManager.h"
#include "app/Constants.h"
#include "app/SceneLoader.h"
#include "environment/ReflectionManager.h"
#include "garage/AvailableColors.h"
#include "garage/CarPainter.h"
#include "garage/TuningController.h"
#include "input/InputManager3.h"
#include "input/VehicleStandardInput.h"
#include "modes/Leaderboard.h"
#include "modes/SmartAICarController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/input/InputSystem.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/PlayerInfo.h"
#include "vehicle/CarBehaviour.h"

using engine::Log;
using engine::input::GamepadButton;
using engine::input::Key;

namespace {

// Accepts an unset reference, so a race screen may leave out parts.
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// The component of a registered type by its document name (a part the race has no header for).
engine::Behaviour* ComponentNamed(engine::GameObject& go, const std::string& typeName) {
    // An unregistered name gives null. The match is on the exact type, so a component derived from
    // the named type is not found.
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(typeName);
    if (!info) return nullptr;
    for (auto& c : go.components())
        if (std::type_index(typeid(*c)) == info->type) return dynamic_cast<engine::Behaviour*>(c.get());
    return nullptr;
}

void RetagTree(engine::GameObject& go, const std::string& from, const std::string& to) {
    // Changes only objects that carry the `from` tag and keeps the other tags, but searches the
    // whole tree, since a collider may sit on a child.
    if (go.tag() == from) go.SetTag(to);
    for (engine::Transform* c : go.transform().children()) RetagTree(c->gameObject(), from, to);
}

// A descendant of `root` by its path of names ("RaceHud/Countdown").
engine::GameObject* Under(engine::GameObject* root, const std::string& path) {
    engine::GameObject* at = root;
    size_t start = 0;
    // For "Game/RaceTime" the first pass finds the child "Game" and moves start to 5; the second
    // finds no further slash, looks up "RaceTime" and ends. A missing step makes `at` null and
    // ends the search with null. If siblings share a name, the last one is taken.
    while (at && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::GameObject* next = nullptr;
        for (engine::Transform* c : at->transform().children())
            if (c->gameObject().name() == name) next = &c->gameObject();
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

}  // namespace

void GameController::Reflect(engine::TypeBuilder<GameController>& t) {
    t.Field("parentScene", &GameController::parentScene)
        .Field("selfScene", &GameController::selfScene)
        .Field("spawnPointContainer", &GameController::spawnPointContainer)
        .Field("cameraController", &GameController::cameraController)
        .Field("speedText", &GameController::speedText)
        .Field("randomType", &GameController::randomType)
        .Field("accelerationMod", &GameController::accelerationMod)
        .Field("brakeMod", &GameController::brakeMod)
        .Field("finishPlane", &GameController::finishPlane)
        .Field("countDownSeconds", &GameController::countDownSeconds)
        .Field("enableLights", &GameController::enableLights)
        .Field("laps", &GameController::laps)
        .Field("countDownText", &GameController::countDownText)
        .Field("goText", &GameController::goText)
        .Field("raceTimerText", &GameController::raceTimerText)
        .Field("commonUI", &GameController::commonUI)
        .Field("gameUI", &GameController::gameUI)
        .Field("finishedUI", &GameController::finishedUI)
        .Field("winUI", &GameController::winUI)
        .Field("looseUI", &GameController::looseUI)
        .Field("pauseUI", &GameController::pauseUI)
        .Field("waypointContainer", &GameController::waypointContainer)
        .Field("autoStart", &GameController::autoStart)
        .Field("resultText", &GameController::resultText);
}

std::string GameController::FormatRaceTime(float seconds) {
    // For 83.5 s this gives 1 minute and a remainder of 23.5, printed as "01:23.500".
    const int minutes = static_cast<int>(seconds / 60.f);
    return engine::Format("{0:00}:{1:00.000}", minutes, std::fmod(seconds, 60.f));
}

void GameController::Awake() {
    RegisterMessage("StartCountDown", [this](const std::any&) { StartCountDown(); });
    RegisterMessage("Pause", [this](const std::any&) { Pause(); });
    RegisterMessage("OnRestartButtonClick", [this](const std::any&) { OnRestartButtonClick(); });
    RegisterMessage("OnGarageButtonClick", [this](const std::any&) { OnGarageButtonClick(); });
    RegisterMessage("OnExitButtonClick", [this](const std::any&) { OnExitButtonClick(); });
    // The on-screen pedals and arrows only set flags here; ReadKeys merges them with the keys each
    // frame, so a held button lasts until its release message.
    RegisterMessage("OnGasDown", [this](const std::any&) { gasHeld_ = true; });
    RegisterMessage("OnGasUp", [this](const std::any&) { gasHeld_ = false; });
    RegisterMessage("OnBrakeDown", [this](const std::any&) { brakeHeld_ = true; });
    RegisterMessage("OnBrakeUp", [this](const std::any&) { brakeHeld_ = false; });
    RegisterMessage("OnLeftDown", [this](const std::any&) { leftHeld_ = true; });
    RegisterMessage("OnLeftUp", [this](const std::any&) { leftHeld_ = false; });
    RegisterMessage("OnRightDown", [this](const std::any&) { rightHeld_ = true; });
    RegisterMessage("OnRightUp", [this](const std::any&) { rightHeld_ = false; });
    RegisterMessage("OnBtnCamera", [this](const std::any&) {
        if (cameraController) cameraController->NextCameraMode();
    });
}

void GameController::Start() {
    // Pause sets the time scale to 0, so the race sets its own starting value rather than rely on
    // the one it finds.
    engine().time().timeScale = 1;
    // The race screen's parts, by name, where the scene did not set them.
    engine::GameObject* hud = engine().Find("RaceHud");
    // Fills only a field that the scene left empty. If the path or its text component is missing,
    // the field stays null, which is why the later uses test it first.
    auto text = [&](engine::Ref<engine::ui::Text>& field, const char* path) {
        if (!field && hud)
            if (engine::GameObject* go = Under(hud, path)) field = go->GetComponent<engine::ui::Text>();
    };
    auto object = [&](engine::Ref<engine::GameObject>& field, const char* path) {
        if (!field && hud) field = Under(hud, path);
    };
    text(countDownText, "Countdown");
    text(raceTimerText, "Game/RaceTime");
    text(speedText, "Common/Speed");
    text(resultText, "Finished/Result");
    object(commonUI, "Common");
    object(gameUI, "Game");
    object(finishedUI, "Finished");
    object(winUI, "Finished/Win");
    object(looseUI, "Finished/Lose");
    object(pauseUI, "Paused");
    // Has to be found before the cars are made, because SpawnPlayer points the camera at the new
    // car.
    if (!cameraController) cameraController = engine().FindObjectOfType<engine::VehicleCameraController>();
    if (!spawnPointContainer)
        if (engine::GameObject* sp = engine().Find("SpawnPoints")) spawnPointContainer = &sp->transform();
    if (!waypointContainer)
        if (engine::GameObject* wp = engine().Find("Waypoints")) waypointContainer = &wp->transform();
    inputManager_ = gameObject().GetComponent<InputManager3>();
    leaderboard_ = gameObject().GetComponent<Leaderboard>();
    // The leaderboard's texts live in the same screen tree, so they are filled in by the same
    // rule, again without replacing what the scene set.
    if (leaderboard_ && hud) {
        auto lbText = [&](engine::Ref<engine::ui::Text>& field, const char* path) {
            if (!field)
                if (engine::GameObject* go = Under(hud, path)) field = go->GetComponent<engine::ui::Text>();
        };
        lbText(leaderboard_->positionText, "Game/Position");
        lbText(leaderboard_->lapsText, "Game/Laps");
        lbText(leaderboard_->gapTimeText, "Game/Gap");
        if (!leaderboard_->wrongWayIndicator) leaderboard_->wrongWayIndicator = Under(hud, "Game/WrongWay");
        Show(leaderboard_->wrongWayIndicator, false);
    }

    spawnPoints_.clear();
    if (spawnPointContainer)
        for (engine::Transform* c : spawnPointContainer->children()) spawnPoints_.emplace_back(c);
    // The spawn points and the catalogue must both be ready before InitScene, which builds the
    // grid from them.
    allCars_ = engine().resources().LoadAll("Cars");
    InitScene();
    Show(pauseUI, false);
    if (autoStart) StartCountDown();
}

void GameController::InitScene() {
    // These problems are logged but do not stop the setup; the code below copes with an empty
    // grid.
    if (spawnPoints_.empty()) Log::Error("Race: no spawn points (a \"SpawnPoints\" object with children); nobody races");
    if (allCars_.empty()) Log::Error("Race: the car catalogue is empty; nobody races");
    if (!waypointContainer || waypointContainer->children().empty())
        Log::Error("Race: no waypoints (a \"Waypoints\" object with children); the cars cannot find the course");
    // One slot per spawn point, with matching indices. A slot stays null if its car could not be
    // made, so loops over carsInLevel test each entry.
    carsInLevel.assign(spawnPoints_.size(), nullptr);
    // The player starts from the last spawn point: with six points that is index 5. With none it
    // becomes -1, which no slot matches.
    startPosition = static_cast<int>(spawnPoints_.size()) - 1;
    CreateCars();
    std::vector<engine::GameObject*> cars;
    // The leaderboard gets a list without the empty slots.
    for (engine::GameObject* c : carsInLevel)
        if (c) cars.push_back(c);
    if (leaderboard_) leaderboard_->SetCars(cars);
    Show(commonUI, true);
    Show(gameUI, true);
    Show(finishedUI, false);
    if (countDownText) countDownText->gameObject().SetActive(false);
    countDownTimer = countDownSeconds;
    // Spawning switched the player's input and the drivers on, so this has to follow CreateCars.
    // Everyone is held here until StartRace enables them again.
    if (mobileInput_) mobileInput_->SetEnabled(false);
    auto* reflections = engine().FindObjectOfType<ReflectionManager>();
    for (engine::GameObject* car : cars) {
        if (auto* ai = car->GetComponent<SmartAICarController>()) ai->SetEnabled(false);
        if (reflections) reflections->ApplyReflection(car);
    }
}

void GameController::CreateCars() {
    // Past this check the catalogue holds at least one car, which the index arithmetic in both
    // spawn methods depends on.
    if (allCars_.empty()) return;
    for (size_t i = 0; i < spawnPoints_.size(); ++i) {
        engine::Transform* at = spawnPoints_[i].get();
        if (!at) continue;
        if (static_cast<int>(i) == startPosition) {
            carsInLevel[i] = SpawnPlayer(*at);
        } else {
            carsInLevel[i] = SpawnAI(*at);
            // Named from the slot index plus one, so the car in slot 0 is "Opponent_1".
            carsInLevel[i]->SetName("Opponent_" + std::to_string(i + 1));
        }
    }
}

engine::GameObject* GameController::SpawnPlayer(engine::Transform& at) {
    int index = PlayerInfo::CurrentCarIndex();
    // A stored index outside the catalogue falls back to car 0 for this race, and the stored
    // choice itself is not changed.
    if (index < 0 || index >= static_cast<int>(allCars_.size())) {
        Log::Warning("Race: the stored car " + std::to_string(index) + " is not in the catalogue; racing car 0");
        index = 0;
    }
    engine::GameObject* car = engine().Instantiate(*allCars_[static_cast<size_t>(index)], at.position(), at.rotation());
    car->SetName("PlayerCar");
    playerCar_ = car;
    playerController_ = car->GetComponent<engine::VehicleController>();
    mobileInput_ = car->GetComponent<VehicleStandardInput>();
    // Fuel plays no part in a race. A disabled Gasoline is also what fuel::FuelOf treats as a car
    // without fuel.
    if (engine::Behaviour* fuel = ComponentNamed(*car, "Gasoline")) fuel->SetEnabled(false);
    if (cameraController) {
        cameraController->SetTarget(&car->transform());
        // Follows SetTarget so that the camera is placed for the new car, not for whatever it
        // followed before.
        cameraController->Snap();
    }
    if (mobileInput_) {
        // A target already set on the car is kept; only an empty one is filled with the car's own
        // controller.
        if (!mobileInput_->target) mobileInput_->target = playerController_.get();
        mobileInput_->SetEnabled(true);
    }
    smartAIController_ = car->GetComponent<SmartAICarController>();
    // The player's car carries the driver component too, marked as user controlled. It must stay
    // enabled during the race, because Update reads the player's completed laps from it.
    if (smartAIController_) {
        smartAIController_->SetEnabled(true);
        smartAIController_->controlledByUser = true;
        if (waypointContainer) smartAIController_->waypointContainer = waypointContainer.get();
    }
    auto* behaviour = car->GetComponent<CarBehaviour>();
    if (enableLights && behaviour) behaviour->FrontLight();
    if (auto* colors = car->GetComponent<AvailableColors>(); colors && !colors->colors.empty()) {
        const int c = PlayerInfo::CurrentCarColorIndex();
        // A stored colour that does not exist or is not available is reset to the first one in the
        // profile.
        if (c < 0 || c >= static_cast<int>(colors->colors.size()) || !colors->colors[static_cast<size_t>(c)].IsAvailable())
            PlayerInfo::SetCarColorIndex(index, 0);
        // Read again because the reset above may have changed it. The clamp keeps the list access
        // in range whatever the profile returns: with three colours the result lies between 0 and
        // 2.
        const int use = std::clamp(PlayerInfo::CurrentCarColorIndex(), 0, static_cast<int>(colors->colors.size()) - 1);
        if (auto* painter = car->GetComponent<CarPainter>()) painter->SetColor(colors->colors[static_cast<size_t>(use)]);
    }
    TuningController::FitStoredParts(*car);
    return car;
}

engine::GameObject* GameController::SpawnAI(engine::Transform& at) {
    const int count = static_cast<int>(allCars_.size());
    int index = 0;
    // Clamped so that it can be used as a catalogue index directly; the lower bound holds because
    // CreateCars has ruled out an empty catalogue.
    const int player = std::clamp(PlayerInfo::CurrentCarIndex(), 0, count - 1);
    // Excluding the player's model works by drawing again until the result differs. That needs at
    // least two models, or the loop would never end.
    switch (randomType) {
        case AIRandomType::ALL_CARS: index = engine().RandomRange(0, count); break;
        case AIRandomType::EXCLUDE_PLAYER_CAR:
            // With one model there is no other to draw: the player's model it is.
            if (count < 2) index = player;
            else do index = engine().RandomRange(0, count); while (index == player);
            break;
        case AIRandomType::ONLY_PLAYER_CAR: index = player; break;
    }
    engine::GameObject* car = engine().Instantiate(*allCars_[static_cast<size_t>(index)], at.position(), at.rotation());
    if (engine::Behaviour* fuel = ComponentNamed(*car, "Gasoline")) fuel->SetEnabled(false);
    // Removed before the race begins, so that the player's input component cannot act on an
    // opponent.
    if (auto* input = car->GetComponent<VehicleStandardInput>()) engine().DestroyImmediate(input);
    // An opponent is not the player: checkpoints and the camera's keep-out look for that tag.
    RetagTree(*car, Constants::PLAYER_TAG, Constants::PLAYER_CAR_TAG);
    if (auto* ai = car->GetComponent<SmartAICarController>()) {
        ai->SetEnabled(true);
        ai->controlledByUser = false;
        // The two modifiers are given to opponents only; the player's car keeps its own values,
        // also when the computer drives it.
        ai->brakeMod = brakeMod;
        ai->accelerationMod = accelerationMod;
        if (waypointContainer) ai->waypointContainer = waypointContainer.get();
    }
    if (enableLights)
        if (auto* b = car->GetComponent<CarBehaviour>()) b->FrontLight();
    if (auto* colors = car->GetComponent<AvailableColors>(); colors && !colors->colors.empty()) {
        // Drawn from the whole list without asking whether the player has unlocked the colour.
        const int c = engine().RandomRange(0, static_cast<int>(colors->colors.size()));
        Log::Debug("Race: opponent colour " + std::to_string(c));
        if (auto* painter = car->GetComponent<CarPainter>()) painter->SetColor(colors->colors[static_cast<size_t>(c)]);
    }
    return car;
}

void GameController::StartCountDown() {
    // The state changes at once, while the cars stay held until the routine calls StartRace.
    gameState = GameState::COUNTDOWN;
    if (countDownText) countDownText->gameObject().SetActive(true);
    StartRoutine(CountDown());
}

engine::Routine GameController::CountDown() {
    while (true) {
        // Starting from 3 this shows 3, 2 and 1 for one second each, then leaves the loop when the
        // timer reaches 0. The test comes after the wait, so a start value of 0 is still shown for
        // a second.
        if (countDownText) countDownText->SetText(std::to_string(countDownTimer));
        co_await engine::WaitForSeconds{1.f};
        --countDownTimer;
        if (countDownTimer <= 0) break;
    }
    StartRace();
    // Written after the race has begun, so the go text appears while the cars are already free. A
    // separate routine clears it a second later.
    if (countDownText) countDownText->SetText(goText);
    StartRoutine(HideCountDown());
}

engine::Routine GameController::HideCountDown() {
    co_await engine::WaitForSeconds{1.f};
    if (countDownText) countDownText->SetText("");
}

void GameController::StartRace() {
    gameState = GameState::STARTED;
    // Includes the player's own driver component, which InitScene switched off with the others and
    // which counts the player's laps.
    for (engine::GameObject* car : carsInLevel)
        if (car)
            if (auto* ai = car->GetComponent<SmartAICarController>()) ai->SetEnabled(true);
    // If the computer was given the car during the countdown, the player's input stays off.
    if (mobileInput_ && !computerDrives_) mobileInput_->SetEnabled(true);
    raceTimer = 0;
}

void GameController::Update() {
    // Read first, so a pause or a change of driver takes effect before the rest of this frame.
    ReadKeys();
    if (speedText && playerController_)
        speedText->SetText(engine::Format("{0:0.0} km/h", std::abs(playerController_->speed()) * 3.6f));
    SmartAICarController* me = smartAIController_.get();
    // The finish is tested ahead of the other states, so the clock is not advanced in the frame
    // that ends the race. Without the state test the result would be requested again in every
    // later frame.
    if (me && me->lapsCompleted >= laps && gameState != GameState::FINISHED) {
        StopGame();
    } else if (gameState == GameState::COUNTDOWN) {
        if (raceTimerText) raceTimerText->SetText("");
    } else if (gameState == GameState::STARTED) {
        // Places and race time move only in the started state; the time is a sum of frame times,
        // not a clock reading.
        if (leaderboard_) leaderboard_->UpdateUI(playerCar_.get());
        raceTimer += engine().time().deltaTime;
        if (raceTimerText) raceTimerText->SetText(FormatRaceTime(raceTimer));
    }
    // The finish plane shows during the last lap only: in a race of three laps, while exactly two
    // are completed.
    if (finishPlane && me) finishPlane->SetActive(me->lapsCompleted == laps - 1);
}

void GameController::ReadKeys() {
    const auto& in = engine::input::InputSystem::Of(engine());
    const bool pad = in.gamepadConnected();
    // A full-screen advert (the one at the end of a race) owns the Back key while it shows.
    const bool advert = engine::input::InputSystem::ModalOpen(engine());
    // Before the finish this key opens or closes the pause screen; afterwards there is nothing to
    // pause, so it leaves the race.
    if (!advert && (in.backPressed() || (pad && in.GetButtonDown(GamepadButton::Start)))) {
        if (gameState != GameState::FINISHED) Pause();
        else OnExitButtonClick();
    }
    // Tested after the pause key, so the frame that opens the pause already skips the driving keys
    // and the one that closes it handles them again.
    if (isPaused) {
        if (in.GetKeyDown(Key::M)) OnExitButtonClick();  // as on the free-ride pause menu
        return;
    }
    if (in.GetKeyDown(Key::C) || (pad && in.GetButtonDown(GamepadButton::West))) gameObject().SendMessage("OnBtnCamera");
    if (in.GetKeyDown(Key::F9)) SetComputerDrivesPlayer(!computerDrives_);
    if (InputManager3* im = inputManager_.get()) {
        // Each control is written every frame, pressed or not, so releasing the last source that
        // held it also releases the control.
        im->SetAccelerate(gasHeld_ || in.GetKey(Key::UpArrow) || in.GetKey(Key::W) || (pad && in.GetAxis(engine::input::GamepadAxis::RightTrigger) > 0.2f));
        im->SetBrake(brakeHeld_ || in.GetKey(Key::DownArrow) || in.GetKey(Key::S) || (pad && in.GetAxis(engine::input::GamepadAxis::LeftTrigger) > 0.2f));
        im->SetLeftSteerBtn(leftHeld_ || in.GetKey(Key::LeftArrow) || in.GetKey(Key::A));
        im->SetRightSteerBtn(rightHeld_ || in.GetKey(Key::RightArrow) || in.GetKey(Key::D));
        const float stick = pad ? in.GetAxis(engine::input::GamepadAxis::LeftX) : 0.f;
        // Small stick movements are dropped so that a stick at rest does not steer: 0.05 becomes
        // 0, while 0.5 passes unchanged.
        im->SetSteerAxis(std::fabs(stick) > 0.08f ? stick : 0.f);
        im->SetHandbrake(in.GetKey(Key::Space) || (pad && in.GetButton(GamepadButton::South)));
    }
    // The light keys act on the car itself, so they are skipped if no player car was spawned.
    if (auto* b = playerCar_ ? playerCar_->GetComponent<CarBehaviour>() : nullptr) {
        if (in.GetKeyDown(Key::L)) b->FrontLight();
        if (in.GetKeyDown(Key::Q)) b->LeftLight();
        if (in.GetKeyDown(Key::E)) b->RightLight();
        if (in.GetKeyDown(Key::Z)) b->Emergency();
    }
}

void GameController::SetComputerDrivesPlayer(bool on) {
    computerDrives_ = on;
    // After the finish the driver component keeps the car, whatever is chosen here.
    if (smartAIController_ && gameState != GameState::FINISHED) smartAIController_->controlledByUser = !on;
    // Handing the car back during the countdown must not let the player leave early, so the input
    // is enabled only once the race has started; StartRace does it otherwise.
    if (mobileInput_) mobileInput_->SetEnabled(!on && gameState == GameState::STARTED);
    Log::Info(on ? "Race: the computer drives the player's car" : "Race: the player drives again");
}

void GameController::StopGame() {
    // The result is produced once. A second call would show another advert and write the result
    // again.
    if (stopped_) return;
    stopped_ = true;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAds();
    gameState = GameState::FINISHED;
    Show(commonUI, false);
    Show(gameUI, false);
    Show(finishedUI, true);
    // Stays 0 if there is no player car or it holds no place. Then neither the win nor the lose
    // part is shown, and the result text gives the time alone.
    const int position = playerCar_ ? (playerCar_->GetComponent<Leaderboard::PositionHolder>()
                                           ? playerCar_->GetComponent<Leaderboard::PositionHolder>()->Position
                                           : 0)
                                    : 0;
    Show(winUI, position == 1);
    Show(looseUI, position > 1);
    // A win opens the levels whose lock names this race (the level choice reads "<scene>Complete").
    if (position == 1) engine::Prefs::SetInt(engine().scenes().activeScene().name + "Complete", 1);
    if (resultText) {
        static const char* kPlaces[] = {"1st", "2nd", "3rd"};
        const std::string place = position >= 1 && position <= 3 ? kPlaces[position - 1] : std::to_string(position) + "th";
        // A second place among six cars reads like "2nd of 6 in 01:23.500". The total counts the
        // grid slots.
        resultText->SetText(position > 0 ? engine::Format("{0} of {1} in {2}", place, static_cast<int>(carsInLevel.size()),
                                                          FormatRaceTime(raceTimer))
                                         : FormatRaceTime(raceTimer));
    }
    // The player's input is taken away and the driver component takes over, so the car goes on
    // behind the result screen without the player.
    if (mobileInput_) mobileInput_->SetEnabled(false);
    if (smartAIController_) smartAIController_->controlledByUser = false;
    Log::Info("Race finished: place " + std::to_string(position) + " in " + FormatRaceTime(raceTimer));
}

void GameController::Pause() {
    // One method both opens and closes the pause, so the button and the Back key can share it.
    isPaused = !isPaused;
    Show(gameUI, !isPaused && gameState != GameState::FINISHED);
    Show(pauseUI, isPaused);
    // At time scale 0 the frame time is 0 as well, so raceTimer stands still without a test of its
    // own. Sound is paused separately, on the listener.
    engine().time().timeScale = isPaused ? 0.f : 1.f;
    engine::audio::AudioListener::SetPause(isPaused);
}

void GameController::LeavePause() {
    // Unlike Pause this sets fixed values instead of toggling, so it can be called whether or not
    // the race is paused. It comes before each scene load because the time scale and the
    // listener's pause are not tied to this object, and the next scene would otherwise begin
    // stopped and silent.
    isPaused = false;
    engine().time().timeScale = 1;
    engine::audio::AudioListener::SetPause(false);
}

void GameController::OnRestartButtonClick() {
    LeavePause();
    Rk::SceneLoader::LoadScene(selfScene, true, true);
}

void GameController::OnGarageButtonClick() {
    LeavePause();
    Rk::SceneLoader::LoadScene(Rk::RkScene::GARAGE, true, true);
}

void GameController::OnExitButtonClick() {
    LeavePause();
    Rk::SceneLoader::LoadScene(parentScene, true, true);
}
