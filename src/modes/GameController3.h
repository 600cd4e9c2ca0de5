#pragma once
// The free-ride level's controller, on the object tagged "MAIN" beside the driving screen
// (GuiController3), the control state (InputManager3) and the reflection manager. At scene start
// it places the player's car from the car catalogue at the pose handed over from a race
// ("spawn_pos" / "spawn_rotation", consumed) or at the level's spawn point, paints it and sets its
// plate from the profile, switches its fuel, binds the camera and listens to every race entry
// point. It handles every button of the driving screen: pause (time scale FREEZE_TIME and paused
// audio), restart, garage and menu through the preloader, car reset (at most once per
// `resetCarDelaySeconds` of real time), camera, lights, horn, siren, fuel and the race start.
//
// Online free ride shares the scene: when the cross-scene game type says MULTIPLAYER_FREE_RIDE the
// controller calls Connect() and the online flow initialises the player later through
// InitializePlayer(..., true). Connect, Disconnect and CreatePlayerCar are the hooks the online
// controller overrides; here there is no room service, so an online start plays offline.

#include <string>
#include <vector>

#include "app/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "vehicle/DrivingSceneController.h"

namespace engine {
class VehicleCameraController;
class VehicleController;
namespace ui {
class InputField;
}
}  // namespace engine
class CarBehaviour;
class GuiController3;
class InputManager3;
class RaceInfo;
class FreeRideOnline;

class GameController3 : public DrivingSceneController {
  public:
    static inline const std::string SPAWN_POSITION_TAG = "spawn_pos";
    static inline const std::string SPAWN_ROTATION_TAG = "spawn_rotation";

    // Settings.
    std::vector<engine::Ref<RaceInfo>> raceInfo;  // replaced by every race entry point in the scene
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::VehicleCameraController> cameraController;
    float resetCarDelaySeconds = 2;
    bool enableGasoline = false;
    bool dynamicMass = false;
    float massValue = 1500;
    GameType defaultGameType = GameType::FREE_RIDE;
    engine::Ref<engine::Transform> multiplayerSpawnPoints;
    int freeRidePlayers = 10;
    engine::Ref<engine::GameObject> singlePlayerContent;
    engine::Ref<engine::GameObject> multiplayerCanvas;
    engine::Ref<engine::GameObject> commonCanvas;
    engine::Ref<engine::GameObject> nicknameUI;
    engine::Ref<engine::GameObject> preloader;
    engine::Ref<engine::ui::InputField> nicknameField;
    int playerLayer = 8;  // the player's car colliders (tagged "Player") go on this layer
    // Scenery made by a builder has no file reference: these name the objects to take when the
    // references above are unset.
    std::string spawnPointName = "PlayerSpawn";
    std::string multiplayerSpawnPointsName = "MultiplayerSpawnPoints";
    std::string singlePlayerContentName = "singlePlayerContent";

    // State.
    bool isPause = false;
    engine::Ref<GuiController3> guiCtrl;
    engine::Ref<CarBehaviour> carBehaviour;
    float lastResetTime = 0;  // real seconds since start-up at the last accepted reset

    bool IsMultiplayer() const;
    // The controller on the object tagged "MAIN", or none.
    static GameController3* Find(engine::Engine& engine);

    // Replaces the car and tells every PlayerCarReceiver (the missions) in the scene.
    void SetPlayerCar(engine::Transform* newCar);
    engine::Transform* GetPlayerCar() const { return car.get(); }
    engine::VehicleController* playerVehicle() const { return vehicle_.get(); }

    void SetPause();
    void OnBtnContinue() { SetPause(); }
    void OnBtnRestart();
    void OnBtnGarage();
    void OnBtnMenu();
    void SetCarDamage(bool damage);
    void SetManualTransmission(bool manual);
    void SetControlType(int controlType);
    void OnBtnResetCar();
    void OnBtnChangeCam();
    void OnBtnEmergency();
    void OnBtnLeftLight();
    void OnBtnRightLight();
    void OnBtnFrontLight();
    void OnBtnHorn();
    void OnBtnHornUp();
    void OnBtnSirene();
    void OnRaceStartButtonClick();
    void OnBtnRefuel();
    void RefuelWithCans();
    void BuyGasoline();
    void OnFreightMissionComplete();

    void SirenTaked(float time) override;
    void HideSirenButton() override;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<GameController3>& t);

    // For the online half: the player's car once a room was joined, and the screens of a state.
    void InitializeOnlinePlayer(const engine::Vector3& position, const engine::Quaternion& rotation) {
        InitializePlayer(position, rotation, true);
    }
    void ShowScreens(bool online);

  protected:
    // Places and prepares the player's car (the single-player path, and the online one once a room
    // was joined).
    virtual void InitializePlayer(const engine::Vector3& position, const engine::Quaternion& rotation, bool online);
    // Creates the car from its template; online the room service creates it for everyone.
    virtual engine::GameObject* CreatePlayerCar(engine::GameObject& carTemplate, const engine::Vector3& position,
                                                const engine::Quaternion& rotation, bool online);
    // Online hooks: connect to the room service at scene start, and leave it before a scene change.
    // Returns false when there is no service, and the level plays offline.
    virtual bool Connect();
    virtual void Disconnect();

  private:
    void PauseTime();
    void UnpauseTime();
    void LeaveScene(int buildIndex);
    void ApplyStoredOptions();
    FreeRideOnline* Online() const;
    void FindNamedScenery();
    void BindWater();
    void Info_onRaceEnter(RaceInfo* info);
    void Info_onRaceExit(RaceInfo* info);
    void HandCarToReceivers();

    bool online_ = false;
    engine::Ref<engine::VehicleController> vehicle_;
    engine::Ref<InputManager3> input_;
    std::vector<engine::Subscription> raceSubscriptions_;
};
