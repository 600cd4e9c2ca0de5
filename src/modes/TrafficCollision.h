#pragma once
// The front sensor of a traffic car: while something of its layers stands in the volume the car's
// path follower (on the parent object) is paused and its wheels marked stopped; 2.1 s of game time
// after the way is clear the car goes on. A hold (a siren passing) keeps it standing as well; the
// car goes on once neither an obstacle nor a hold is left.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/paths/SplineMove.h"

class TrafficWheel;
namespace engine {
class Collider;
}

class TrafficCollision : public engine::Behaviour {
  public:
    static constexpr float kResumeDelay = 2.1f;

    std::vector<engine::Ref<TrafficWheel>> trafficWheels;
    engine::LayerMask collisionMask{0};

    engine::SplineMove* follower() const { return follower_.get(); }
    bool resumePending() const { return static_cast<bool>(resume_); }
    bool held() const { return held_; }
    // Holds the car where it is (true) or lets it go on (false) unless an obstacle still stops it.
    void SetHeld(bool held);

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TrafficCollision>& t);

  private:
    engine::Routine ResumeLater();
    void SetWheelsStopped(bool stopped);
    engine::Ref<engine::SplineMove> follower_;
    engine::RoutineId resume_{};
    bool held_ = false;
    bool blocked_ = false;  // an obstacle stopped the car and its resume has not run yet
};
