#pragma once
// Stays enabled, so a mission below it can run its delayed return on it while the mission's own
// object is hidden (a routine stops with the object of the component that runs it).

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class CoroutineHost : public engine::Behaviour {
  public:
    static inline const char* kNoHost = "MissionController HAVE TO BE A CHILD OF CoroutineHost!";

    // The closed mission's return: after `seconds` on the host above `mission`, its object is shown
    // again and `reset` runs (neither when the mission has gone meanwhile). Without a host above
    // it, logs kNoHost and returns false: the mission stays hidden.
    static bool ReturnLater(engine::Component& mission, float seconds, std::function<void()> reset = {});

    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CoroutineHost>&) {}
};
