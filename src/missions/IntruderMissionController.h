#pragma once
// Puts the police chase (StopIntruderMission, on the same object) into a level. At start it makes
// the intruder: a car of the catalogue (`intruderCar`) with its computer driver on `route`, a
// closed chain of corners in the level's frame (rounded and filled in every few metres), on the
// computer drivers' layer. Its start prompt sends "OnMissionStart": the chase restarts from the
// intruder's start pose with the player's car of the free-ride controller. The result panels'
// close control sends "OnMakeMissionInactive": the mission ends, its object hides, and it comes
// back after `resetMissionTime` seconds of game time, run on the nearest CoroutineHost above it.
// Pausing the free ride pauses the mission's display.
//
// While no chase runs the intruder drives its route, as long as the player's car is within
// `idleDistance`; farther away it is taken out of the city (nobody can see it there, and a car
// that drives costs its simulation every frame) and drives on from where it was once the player
// comes 50 m nearer. A start, or the mission going away, always brings it back first.
//
// A level without the intruder's car or its route logs what is missing at start; the mission
// then never starts and the level plays on without it.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class GameController3;
class StopIntruderMission;

class IntruderMissionController : public engine::Behaviour {
  public:
    engine::Ref<StopIntruderMission> mission;  // default: the one on this object
    engine::Ref<GameController3> gameController;  // default: the free-ride controller tagged "MAIN"
    float resetMissionTime = 120;
    std::string intruderCar;                     // a template of Resources/Cars, e.g. "Saloon"
    std::vector<engine::Vector3> route;          // corners of a closed route, in driving order
    float cornerRadius = 9;                      // m, how round the route takes its corners
    float waypointSpacing = 8;                   // m between the driver's waypoints
    float intruderSpeed = 15;                    // m/s, the intruder's top speed
    // m the intruder may swerve off its lane to go round a standing car (below the ~2.6 m that
    // takes, it waits behind one, so a car across its way stops it); negative: the car's own
    float intruderLaneOffset = -1;
    int intruderLayer = 9;                       // the computer drivers' layer
    engine::Ref<engine::GameObject> targetIndicator;  // optional: a pointer to the intruder
    float idleDistance = 400;                    // m; 0: the idle intruder always drives

    // Whether the idle intruder is out of the city now (the player far away).
    bool intruderIdle() const { return idle_; }

    bool ready() const { return ready_; }
    // The driver's waypoints built from `route` (empty when the route is unusable).
    static std::vector<engine::Vector3> Waypoints(const std::vector<engine::Vector3>& corners, float cornerRadius,
                                                  float spacing);

    void OnMissionStart();
    void OnMakeMissionInactive();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<IntruderMissionController>& t);

  private:
    bool MakeIntruder();
    void CheckIdle();
    void SetIdle(bool idle);

    bool ready_ = false;
    bool paused_ = false;
    bool idle_ = false;
    float sinceIdleCheck_ = 1e9f;
};
