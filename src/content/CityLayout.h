#pragma once
// The compact description of a city level (assets/cities/<Name>.json): a grid of blocks with an
// outer ring road, a river row crossed by bridges, parks, and the places the free-ride game needs
// (gas stations, race entries, siren places, spawn points, mission anchors). The builder turns it
// into streets, buildings and traffic (CityBuilder.h); the geometry itself is never stored.
//
// Positions are metres in the city's own frame: x east, z north, the ring road's south-west corner
// street centre at (0, 0); block (i, j) lies between the streets x = i * pitch, x = (i + 1) * pitch
// and z = j * pitch, z = (j + 1) * pitch. Yaw is degrees about y, 0 facing north (+z).
//
// One reader checks every field: a file that is missing, not JSON, or has a field of the wrong type
// or out of range is refused as a whole with a message naming the file and the field.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace game {

struct CityPose {
    float x = 0, z = 0, yaw = 0;
    engine::Vector3 position(float y = 0) const { return {x, y, z}; }
};

struct CityNamedPlace {
    std::string name;
    CityPose pose;
    // A mission's route through the streets: the corners, in driving order ([x, z] each); the
    // last leads back to the first.
    std::vector<CityPose> route;
};

struct CityRaceEntry {
    std::string name;      // the entry object's name
    std::string scene;     // race scene it leads to ("Level_2")
    std::string raceName;  // shown on the entry panel
    int laps = 3;
    CityPose pose;    // the gate, on a lot beside a street, facing the street
    CityPose returnPose;  // where the car reappears after the race (on the street)
};

struct CityRamp {
    CityPose pose;
    float length = 10, height = 1.4f, width = 5;
};

struct CityLayout {
    std::string name = "DefaultCity";
    unsigned seed = 1;
    int blocksX = 3, blocksZ = 3;  // blocks inside the ring; junctions are (blocksX+1) x (blocksZ+1)
    float pitch = 120;             // street centre to street centre, m
    float streetWidth = 10;        // two-lane carriageway between the kerbs, m
    float pavementWidth = 4;       // m
    float ringWidth = 12;          // the outer ring road's carriageway, m
    float ringCornerRadius = 50;   // centre-line radius of the ring's four bends, m
    float laneOffset = 2.4f;       // traffic drives this far right of a street's centre line, m
    int riverRow = -1;             // block row that holds the river (-1: none)
    float riverWidth = 40;         // m
    std::vector<std::pair<int, int>> parks;  // blocks laid out as parks (soft ground, trees, benches)
    int minFloors = 2, maxFloors = 12;
    std::vector<std::pair<int, int>> downtown;  // blocks with the tallest buildings
    float lampSpacing = 40;  // along each street side, m
    int brokenLampEvery = 11;  // every n-th lamp flickers (0: none)
    int trafficCars = 48;
    float citySpeed = 11, ringSpeed = 17;  // traffic, m/s
    float greenSeconds = 9, amberSeconds = 2.5f, allRedSeconds = 1.5f;
    std::vector<CityRamp> ramps;
    bool hasBillboard = false;
    CityPose billboard;  // a TV screen on a pole, facing along yaw
    std::vector<CityNamedPlace> gasStations;
    std::vector<CityRaceEntry> raceEntries;
    std::vector<CityPose> sirenPlaces;
    CityPose spawn;
    std::vector<CityPose> onlineSpawns;
    std::vector<CityNamedPlace> missionAnchors;

    float width() const { return blocksX * pitch; }   // ring centre line to ring centre line
    float depth() const { return blocksZ * pitch; }
    int junctionCount() const { return (blocksX + 1) * (blocksZ + 1); }
    bool isPark(int i, int j) const;
    bool isDowntown(int i, int j) const;

    // A small complete city (used when the level's layout file cannot be used).
    static CityLayout Default();
};

// Reads a layout from parsed JSON. On failure returns false with `error` naming the field and the
// problem; `out` is then untouched.
bool ParseCityLayout(const engine::Json& doc, CityLayout& out, std::string& error);
// Reads the file (absolute path). The error names the file.
bool ReadCityLayoutFile(const std::string& path, CityLayout& out, std::string& error);

}  // namespace game
