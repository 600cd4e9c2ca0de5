#pragma once
// Shows its objects while an object tagged `tagName` (the player's car by default) is inside its
// trigger volume, for example the prompt at a mission's start point. A car has several colliders:
// the first tagged one in shows the objects, the first one out hides them.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class TriggeredObject : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> triggeredObjects;
    std::string tagName = "Player";

    void Start() override { Show(false); }
    void OnDisable() override { Show(false); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TriggeredObject>& t) {
        t.Field("triggeredObjects", &TriggeredObject::triggeredObjects).Field("tagName", &TriggeredObject::tagName);
    }

  private:
    void Show(bool on);
};
