#pragma once
// An online spawn point: occupied while a collider on one of `layers` stands in its trigger volume.
// Each physics step with such a collider inside marks it occupied; any such collider leaving marks
// it free until the next step finds another one still there.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Reflection.h"

class SpawnPointController : public engine::Behaviour {
  public:
    engine::LayerMask layers{-1};

    bool IsOccupied() const { return occupied_; }

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<SpawnPointController>& t);

  private:
    bool occupied_ = false;
};
