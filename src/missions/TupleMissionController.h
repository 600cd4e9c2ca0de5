#pragma once
// The free-ride escort: a column of computer-driven cars (the cortege) waits at its start point
// with its hazard lights on. Started, it drives off along its route through the city's junctions,
// keeping its column together and stopping at red lights; the player must stay inside the zone
// that travels with it, never touch one of its cars, and come to rest on the destination while
// inside the zone. Leaving the zone shows a pointer back to the cortege and a countdown of
// `outOfCortageMaxTime` seconds, started afresh at every departure; at zero the escort is lost.
// Touching a cortege car fails at once (the player's car brakes). Success fills the tank and stops
// the cortege. Closing a result panel takes the mission away for `resetMissionTime` seconds of
// game time (the cortege with it); it comes back with the cortege at its start poses. The return
// runs on the nearest CoroutineHost above the controller.
//
// A mission whose scene wiring is incomplete (no cortege cars, no route for them, no destination,
// no zone) says so in the log at start and never starts; the level carries on without it.
//
// Messages (from the start prompt and the panels' buttons): "OnMissionStart",
// "OnMakeMissionInactive", "Reset".

#include <string>
#include <vector>

#include "missions/CoroutineHost.h"
#include "modes/PlayerCarReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

namespace engine {
class VehicleController;
namespace render {
class MeshRenderer;
}
}  // namespace engine
class CarBehaviour;
class ColliderGroup;
class CollisionDetector;
class GameController3;

class TupleMissionController : public engine::Behaviour, public PlayerCarReceiver {
  public:
    enum class FailReason { BY_TIME = 0, CRASHED = 1 };

    static inline const char* kNoHost = CoroutineHost::kNoHost;

    // Settings.
    float resetMissionTime = 120;
    float outOfCortageMaxTime = 15;
    float distanceTreshold = 500;
    engine::Ref<GameController3> gameController;
    engine::Ref<engine::GameObject> distanceGUI;
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<engine::GameObject> targetIndicator;
    engine::Ref<engine::GameObject> targetIndicatorGUI;
    engine::Ref<engine::ui::Text> outOfCortageText;
    engine::Ref<engine::GameObject> startTrigger;
    engine::Ref<engine::GameObject> endTrigger;
    engine::Ref<ColliderGroup> colliderGroup;
    engine::Ref<engine::GameObject> missionUI;
    engine::Ref<engine::GameObject> successUI;
    engine::Ref<engine::GameObject> failUI;
    engine::Ref<engine::ui::Text> failReasonText;
    std::vector<engine::Ref<CarBehaviour>> cars;
    std::string failedByTimeText = "You've lost cortage";
    std::string failedByCrashText = "You've crashed";
    // The column: the cortege cars' colliders go on this layer (the computer drivers'), and a car
    // slows down while the one behind it is more than `columnGap` metres away.
    int cortegeLayer = 9;
    float columnGap = 30;
    int cortegePaint = -1;  // the cars' colour, an index into each car's colours (-1: as they come)

    // Run-time state.
    std::vector<engine::Vector3> startPositions;
    std::vector<engine::Quaternion> startRotations;
    float timer = 0;
    bool isStarted = false;
    bool outOfCortage = false;
    engine::Ref<engine::Transform> playerCar;

    // Whether the scene gave the escort everything it needs (checked at start).
    bool wired() const { return wired_; }

    void SetPlayer(engine::Transform* car) override { playerCar = car; }

    void OnMissionStart();
    void OnMissionSuccess();
    void OnMissionFail(FailReason reason);
    void OnMissionEnd();
    void OnMakeMissionInactive();
    void Reset();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<TupleMissionController>& t);

  private:
    void SetUp();
    bool CheckWiring();
    void PlaceCarsAtStart();
    static void Park(CarBehaviour& car, bool parked);
    void FollowCortege();
    void KeepColumn();
    void OnCortegeTouched();

    bool wired_ = false;
    float cruiseSpeed_ = 0;  // the drivers' own top speed, before the column slows them
    engine::Ref<engine::render::MeshRenderer> zoneRenderer_;
    engine::Ref<CollisionDetector> endDetector_;
    engine::Ref<engine::VehicleController> playerVehicle_;
    std::vector<engine::Subscription> crashSubscriptions_;
};
