#pragma once
// The smoother behind the left and right arrow buttons: each frame `input` moves towards
// (right - left) by the fraction `steeringSpeed` (0..1) of the remaining distance. With the default
// 1 it follows the buttons at once.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class ArrowsInput : public engine::Behaviour {
  public:
    float steeringSpeed = 1;  // blend factor per frame
    float input = 0;          // the smoothed steer value

    float RightSteering() const { return rightSteering_; }
    void SetRightSteering(float v) { rightSteering_ = v; }
    float LeftSteering() const { return leftSteering_; }
    void SetLeftSteering(float v) { leftSteering_ = v; }
    float GetInput() const { return input; }

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ArrowsInput>& t);

  private:
    float rightSteering_ = 0;
    float leftSteering_ = 0;
};
