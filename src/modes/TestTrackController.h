#pragma once
// The test track's controller on the object tagged "MAIN": it puts the player's car on the track
// with its input, camera and gauges, sends computer-driven cars round the ring road, and turns the
// keyboard, gamepad and the on-screen driving controls into pedals, steering and the car's signals,
// lights, horn and siren.
//
// Keys: arrows or WASD drive, space handbrake, H horn, L headlights, Q/E turn signals, Z hazard
// lights, X siren (once picked up), C camera, R reset, Escape back to the menu. On-screen buttons send
// the named messages below (the scene file binds them).

#include <cmath>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "vehicle/DrivingSceneController.h"

namespace engine {
class VehicleCameraController;
class VehicleController;
}  // namespace engine
class CarBehaviour;
class InputManager3;
class SmartAICarController;
class Speedometr;
class Tachometr;

class TestTrackController : public DrivingSceneController {
public:
    // Settings.
    engine::Ref<engine::Transform> playerSpawn;
    engine::Ref<engine::Transform> waypoints;
    engine::Ref<engine::VehicleCameraController> cameraController;
    engine::Ref<InputManager3> inputManager;
    engine::Ref<Tachometr> tachometer;
    engine::Ref<engine::GameObject> sirenButton;
    std::string carName;     // template to drive; empty: the profile's current car
    int computerCars = 6;
    float computerCarSpacing = 16;  // m along the ring
    int playerLayer = 8;
    int computerLayer = 9;
    std::string backScene = "Menu";
    float resetCarDelaySeconds = 2;  // least real time between two accepted resets

    static void Reflect(engine::TypeBuilder<TestTrackController>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SirenTaked(float time) override;
    void HideSirenButton() override;

    engine::GameObject* playerCar() const { return playerCar_.get(); }
    CarBehaviour* playerBehaviour() const { return behaviour_.get(); }
    engine::VehicleController* playerVehicle() const { return vehicle_.get(); }
    const std::vector<engine::Ref<engine::GameObject>>& computerCarsSpawned() const { return aiCars_; }

private:
    // Reset: the car goes to the nearest road, facing along it (then upright on its wheels).
    void ResetPlayerCar();
    void SpawnPlayer();
    engine::Vector3 ClearSpawnPoint(const engine::Vector3& spawn, const engine::Vector3& forward) const;
    void SpawnComputerCars();
    // The driver's idea of its car's size, and how far off the line the road lets it go.
    static void FitDriverToCar(SmartAICarController& driver, engine::GameObject& car, float roadHalfWidth);
    void ReadDevices();
    void ToggleTractionControl();

    engine::Ref<engine::GameObject> playerCar_;
    engine::Ref<CarBehaviour> behaviour_;
    engine::Ref<engine::VehicleController> vehicle_;
    std::vector<engine::Ref<engine::GameObject>> aiCars_;
    // Held on-screen buttons; the keyboard and gamepad are read each frame and added.
    bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false, handbrakeHeld_ = false;
    bool hornHeld_ = false;
    double lastResetTime_ = -INFINITY;  // real seconds since start-up
};
