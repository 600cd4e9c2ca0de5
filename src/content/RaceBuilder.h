#pragma once
// The "race" scene builder: {"builder": "race", "race": "races/Level_2.json"} builds a race scene
// from a course file: the city of its layout (with no traffic, no junction signals and none of
// free ride's places), then the course through its streets: a closed loop through the junctions
// the file lists (in driving order), rounded at the corners; barriers across every side street
// the loop passes; the START / FINISH gantry with a chequered line; six grid places behind it
// ("SpawnPoints", the player's last); the drivers' waypoints ("Waypoints"); a checkpoint after
// every corner and at the line ("Checkpoints"); and the race screen from layouts/RaceHud.json.
//
// Course file: {"city": "cities/Level_1.json", "route": [[i, j], ...], "start": 0.5,
//               "cornerRadius": 9, "grid": 6}
// `route` names junctions of the city's grid; consecutive ones must share a street. `start` is
// where on the first leg the line stands (a fraction of it).

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace game {

struct RaceCourse {
    std::string city = "cities/Level_1.json";
    std::vector<std::pair<int, int>> route;
    float start = 0.5f;
    float cornerRadius = 9;
    int grid = 6;
};

// Reads a course file; false with `error` naming the file and the problem.
bool ReadRaceCourse(engine::Engine& engine, const std::string& relativePath, RaceCourse& out, std::string& error);

// What a build made (for the log and tests).
struct RaceBuildStats {
    int waypoints = 0;
    int checkpoints = 0;
    int barriers = 0;
    int gridPlaces = 0;
    float lapLength = 0;
};

RaceBuildStats BuildRace(engine::Engine& engine, const RaceCourse& course);
void RegisterRaceBuilder(engine::Engine& engine);

}  // namespace game
