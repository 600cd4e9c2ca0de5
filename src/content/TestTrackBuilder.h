#pragma once
// The test track: a flat lot with a ring road, a slalom, two ramps and a water pool, built from a
// few numbers in its scene file ({"builder": "testtrack", "straight": 160, "radius": 40, ...}).
// It also lays the ring road's centre line out as waypoints for the computer drivers.

#include <vector>

#include "platform/core/Engine.h"

namespace game {

struct TestTrackLayout {
    float straight = 160;   // length of each straight, m
    float radius = 42;      // of the two bends (centre line), m
    float roadWidth = 11;   // m
    float lot = 520;        // side of the grass square, m
    // Centre line of the ring, evenly spaced, counter-clockwise seen from above.
    std::vector<engine::Vector3> CentreLine(float spacing) const;
    float Length() const;
};

// Registers the "testtrack" scene builder.
void RegisterTestTrackBuilder(engine::Engine& engine);

// Builds the track's static world into the current scene; returns the waypoint container.
engine::GameObject* BuildTestTrack(engine::Engine& engine, const TestTrackLayout& layout);

}  // namespace game
