#pragma once
// Orbits a camera around a target (a showcased car): it turns slowly by itself; with touch allowed
// one finger turns it and two fingers change the distance, and `delay` seconds after the last touch
// the automatic turn resumes.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"

class MouseOrbitImproved : public engine::Behaviour {
  public:
    bool useTouch = false;
    engine::Ref<engine::Transform> target;
    float distance = 1.5f;
    int cameraSpeed = 5;
    float xSpeed = 175.f;
    float ySpeed = 75.f;
    float pinchSpeed = 0.f;
    float lastDist = 0.f, curDist = 0.f;
    int yMinLimit = 10, yMaxLimit = 80;
    float minDistance = 0.5f, maxDistance = 1.5f;  // kept for the scenes; pinching is not limited by them
    float x = 0.f, y = 0.f;
    engine::input::Touch touch;
    bool isManualRotate = false;
    float startTime = 0.f, endTime = 0.f;
    float delay = 5.f;

    static void Reflect(engine::TypeBuilder<MouseOrbitImproved>& t);

    void Start() override;
    void Update() override;

    // Hands control to the player now; the automatic turn pauses for `delay` seconds.
    void ManualRotate();
    static float ClampAngle(float angle, float min, float max);
};
