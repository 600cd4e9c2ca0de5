#pragma once
// Picks a random idle animation state every `duration` seconds: the animator's integer parameter
// `animatorTag` gets a number in [0, maxStates). Set up once at start; disabling stops it for good.

#include <string>

#include "environment/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class RandomIdleAnimationController : public engine::Behaviour {
  public:
    engine::Ref<Animator> animator;
    std::string animatorTag = "state";
    float duration = 5.f;
    int maxStates = 1;

    static void Reflect(engine::TypeBuilder<RandomIdleAnimationController>& t) {
        t.Field("animatorTag", &RandomIdleAnimationController::animatorTag)
            .Field("duration", &RandomIdleAnimationController::duration)
            .Field("maxStates", &RandomIdleAnimationController::maxStates);
    }

    void Start() override;
    void OnDisable() override { StopAllRoutines(); }
    engine::Routine ChangeState();
};
