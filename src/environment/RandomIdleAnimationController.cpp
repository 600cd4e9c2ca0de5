/*
 * Start launches a routine that picks a state at once and then again after each wait.
 */
#include "environment/RandomIdleAnimationController.h"

#include "platform/core/Engine.h"

void RandomIdleAnimationController::Start() {
    animator = GetComponent<Animator>();
    StartRoutine(ChangeState());
}

engine::Routine RandomIdleAnimationController::ChangeState() {
    while (true) {
        // The animator is fetched anew each round, and the same number may come up twice running.
        if (Animator* a = animator.get()) a->SetInteger(animatorTag, engine().RandomRange(0, maxStates));
        co_await engine::WaitForSeconds{duration};
    }
}
