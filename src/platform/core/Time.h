#pragma once
// Scaled and real time of the running engine.

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;          // scaled step of this frame (fixedDeltaTime inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real step of this frame, capped by maximumDeltaTime
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;  // cap on one frame's step
    double time = 0;                // scaled time since start-up
    double unscaledTime = 0;        // real time since start-up, as the frames counted it
    double realtimeSinceStartup = 0;
    double timeSinceLevelLoad = 0;  // scaled
    double fixedTime = 0;
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

}  // namespace engine
