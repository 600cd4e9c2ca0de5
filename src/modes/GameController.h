#pragma once
// The race: fills the grid (the children of `spawnPointContainer`, in order; the player at the last
// place) with the player's car and computer-driven opponents, paints them, counts down ("5" ...
// "1", then `goText`), starts every car together, times the race, ends it when the player has
// driven `laps` laps and shows the win or lose screen. Positions, laps and gaps come from the
// Leaderboard beside it; every car's SmartAICarController measures its progress (on the player's
// car it only measures until the race ends, then it drives the car on behind the end screen).
// Pause stops time (time scale 0) and sound. Restart, garage and exit leave any pause first.
//
// Keys: Escape pauses (and continues), M leaves for the city from the pause menu, C changes the camera, F9 lets the computer drive the
// player's car (for unattended runs). Missing pieces (too few grid places, no waypoints, no
// checkpoints) are logged by what is missing and the race runs with what it has.

#include <string>
#include <vector>

#include "app/RkScene.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace engine {
class VehicleCameraController;
class VehicleController;
}  // namespace engine
class Leaderboard;
class SmartAICarController;
class VehicleStandardInput;
class InputManager3;

enum class GameState { COUNTDOWN = 0, STARTED = 1, FINISHED = 2 };
enum class AIRandomType { ALL_CARS = 0, EXCLUDE_PLAYER_CAR = 1, ONLY_PLAYER_CAR = 2 };

class GameController : public engine::Behaviour {
  public:
    Rk::RkScene parentScene = Rk::RkScene::LEVEL_1;
    Rk::RkScene selfScene = Rk::RkScene::GARAGE;
    engine::Ref<engine::Transform> spawnPointContainer;
    engine::Ref<engine::VehicleCameraController> cameraController;
    engine::Ref<engine::ui::Text> speedText;
    AIRandomType randomType = AIRandomType::ALL_CARS;
    float accelerationMod = 1;
    float brakeMod = 1;
    engine::Ref<engine::GameObject> finishPlane;
    int countDownSeconds = 5;
    bool enableLights = false;
    int laps = 1;
    engine::Ref<engine::ui::Text> countDownText;
    std::string goText = "GO!";
    engine::Ref<engine::ui::Text> raceTimerText;
    engine::Ref<engine::GameObject> commonUI, gameUI, finishedUI, winUI, looseUI;
    engine::Ref<engine::GameObject> pauseUI;  // the pause menu (continue, restart, garage, exit)
    engine::Ref<engine::Transform> waypointContainer;  // the course, handed to every car's driver
    bool autoStart = true;  // the countdown starts with the scene
    engine::Ref<engine::ui::Text> resultText;  // "1st of 6 in 03:12.500" on the end screen

    static void Reflect(engine::TypeBuilder<GameController>& t);

    // State.
    bool isPaused = false;
    GameState gameState = GameState::COUNTDOWN;
    int startPosition = 0;
    int countDownTimer = 0;
    float raceTimer = 0;
    std::vector<engine::GameObject*> carsInLevel;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartCountDown();
    void Pause();
    void OnRestartButtonClick();
    void OnGarageButtonClick();
    void OnExitButtonClick();

    engine::GameObject* playerCar() const { return playerCar_.get(); }
    SmartAICarController* playerDriver() const { return smartAIController_.get(); }
    Leaderboard* leaderboard() const { return leaderboard_.get(); }
    // "00:05.500": whole minutes, then seconds within the minute to the millisecond.
    static std::string FormatRaceTime(float seconds);
    // Lets the computer drive the player's car (F9) or gives it back.
    void SetComputerDrivesPlayer(bool on);

  private:
    void InitScene();
    void CreateCars();
    engine::GameObject* SpawnPlayer(engine::Transform& at);
    engine::GameObject* SpawnAI(engine::Transform& at);
    void StartRace();
    void StopGame();
    void LeavePause();
    void ReadKeys();
    engine::Routine CountDown();
    engine::Routine HideCountDown();

    std::vector<engine::Ref<engine::Transform>> spawnPoints_;
    std::vector<engine::GameObject*> allCars_;
    engine::Ref<Leaderboard> leaderboard_;
    engine::Ref<engine::GameObject> playerCar_;
    engine::Ref<engine::VehicleController> playerController_;
    engine::Ref<SmartAICarController> smartAIController_;
    engine::Ref<VehicleStandardInput> mobileInput_;
    engine::Ref<InputManager3> inputManager_;
    bool computerDrives_ = false;
    bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false;  // on-screen pedals
    bool stopped_ = false;
};
