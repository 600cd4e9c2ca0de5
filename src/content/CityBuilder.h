#pragma once
// The "city" scene builder: {"builder": "city", "layout": "cities/Level_1.json"} in a scene file
// generates the whole city from its layout (CityLayout.h) when the scene loads: the ground, the
// street grid with its ring road, markings, kerbs and pavements, the river with its bridges and
// water volume, parks, buildings with windows that light at night, street lamps (some faulty),
// junction signals that cycle, a TV billboard, ramps, and the living traffic. Static scenery is
// merged into one mesh per material and district, so a city of a thousand buildings is drawn in a
// few dozen calls. A layout file that cannot be used is reported and the small default city built.
//
// Objects the rest of the game finds by name (all in the city frame of the layout file):
//   City                         root of the generated scenery
//   PlayerSpawn                  the single-player spawn pose
//   MultiplayerSpawnPoints       parent of SpawnPoint_1 .. SpawnPoint_8 (each a 3 x 2 x 5 m
//                                trigger volume with a `SpawnPointController`)
//   GasStations/<name>           a gas station; children GasStationApproach (approach trigger
//                                volume with a `GasStationTrigger`) and PumpPlace (hidden until the
//                                car comes near), which holds GasStationPumpArea (the pump area's
//                                trigger volume with a `GasStationPlace`) and its lit pad
//   singlePlayerContent          what exists only offline:
//     RaceEntries/<name>         race entry trigger volumes with a `RaceInfo` (scene, name and laps
//                                from the layout); child ReturnPoint is the pose after the race
//     Missions/<name>            mission anchor objects
//   SirenPlaces                  `SirenSpherePlace` with one child "Place" per siren place
//   RiverWater                   the `DrownController` volume (layer 4; camera and dialogs are
//                                wired by the driving screen)
//   Traffic                      `TrafficSirenYield`; one child per traffic car (layer 10)
//   Junctions/Junction_i_j       `TrafficLightCycle`; its `svetofor` poles and stop lines (layer 11)
//
// Layers: 8 the player's car, 9 computer drivers, 10 traffic, 11 stop lines, 12 traffic sensors.

#include <string>
#include <vector>

#include "content/CityLayout.h"
#include "platform/core/Engine.h"

namespace game {

constexpr int kCityTrafficLayer = 10;
constexpr int kCityStopLineLayer = 11;
constexpr int kCitySensorLayer = 12;
constexpr int kCityWaterLayer = 4;
// Trigger volumes that answer only the player's car (layer 8): the missions' start points and
// destinations, the cortege's zone and crash detectors. Traffic and the road never meet them.
constexpr int kCityPlayerWatchLayer = 13;

// One closed traffic route: points along the right-hand lane, in driving order.
struct CityRoute {
    std::vector<engine::Vector3> points;
    float speed = 10;  // m/s
    bool ring = false;  // the ring road's outer lane
    float Length() const;
    // The point `metres` along the points from the first (straight between them).
    engine::Vector3 PositionAt(float metres) const;
};

// The traffic routes of a layout: loops round groups of blocks, turning right at every corner
// (so they never cross oncoming traffic), and the ring road's outer lane the other way round.
std::vector<CityRoute> CityTrafficRoutes(const CityLayout& layout);

// What a build made, for the log, tests and benchmarks.
struct CityBuildStats {
    int junctions = 0;
    int signalJunctions = 0;
    int buildings = 0;
    int lamps = 0;
    int brokenLamps = 0;
    int trafficCars = 0;
    int staticRenderers = 0;  // merged scenery renderers
    float streetCoverage = 0;  // share of the lanes between junctions that traffic drives
};

// Builds the city into the current scene.
CityBuildStats BuildCity(engine::Engine& engine, const CityLayout& layout);

// Reads the layout file named in the scene's build entry (relative to the assets folder); on any
// problem logs it (naming the file) and returns the default city.
CityLayout LoadCityLayout(engine::Engine& engine, const std::string& relativePath);

// Registers the "city" scene builder.
void RegisterCityBuilder(engine::Engine& engine);

}  // namespace game
