#include "environment/AnimatorSplineMove.h"

void AnimatorSplineMove::Start() {
    SplineMove::Start();
    animator = GetComponent<Animator>();
    // The base's start already set up the path before the animator was known.
    if (Animator* a = animator.get()) a->SetFloat(_animationTag, speed);
}

void AnimatorSplineMove::CreatePathTween() {
    SplineMove::CreatePathTween();
    if (Animator* a = animator.get()) a->SetFloat(_animationTag, speed);
}
