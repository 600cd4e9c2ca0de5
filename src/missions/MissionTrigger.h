#pragma once
// A mission's trigger volume: when the player's car comes in, `message` goes to `target` (the
// destination sends "OnMissionSuccess" to its delivery). A car has several colliders: the volume
// acts on the first one in.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class MissionTrigger : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    std::string message;

    void OnDisable() override { playerColliders_ = 0; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<MissionTrigger>& t) {
        t.Field("target", &MissionTrigger::target).Field("message", &MissionTrigger::message);
    }

  private:
    int playerColliders_ = 0;
};
