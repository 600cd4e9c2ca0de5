#pragma once
// A path-following mover that also feeds its speed to the animator (parameter `_animationTag`)
// each time it sets up its movement along the path.

#include <string>

#include "environment/Animator.h"
#include "platform/paths/SplineMove.h"

class AnimatorSplineMove : public engine::SplineMove {
  public:
    engine::Ref<Animator> animator;
    std::string _animationTag = "speed";

    static void Reflect(engine::TypeBuilder<AnimatorSplineMove>& t) {
        t.Field("_animationTag", &AnimatorSplineMove::_animationTag);
    }

    void Start() override;

  protected:
    void CreatePathTween() override;
};
