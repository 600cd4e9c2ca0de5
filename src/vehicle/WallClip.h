#pragma once
// Keeps its object (a camera) from passing through walls: after every frame's updates it casts a
// ray from the target to itself and, at the first solid hit that is not the player's own car,
// moves itself to that point.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collision.h"

class WallClip : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    std::string dontClipTag = "Player";
    engine::RaycastHit nearestHit;

    void SetTarget(engine::Transform* t) { target = t; }
    void WallClipEnable(bool on) { SetEnabled(on); }

    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<WallClip>& t);

  private:
    std::vector<engine::RaycastHit> hits_;  // kept between frames: no allocation per frame
};
