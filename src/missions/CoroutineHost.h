#pragma once
// Stays enabled, so a mission below it can run its delayed return on it while the mission's own
// object is hidden (a routine stops with the object of the component that runs it).

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class CoroutineHost : public engine::Behaviour {
  public:
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CoroutineHost>&) {}
};
