#pragma once
// The screen-sleep policy while the game runs: the desktop's own (`useSystemSettings`, the default)
// or never dim nor lock.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class LockScreenController : public engine::Behaviour {
  public:
    bool useSystemSettings = true;

    static void Reflect(engine::TypeBuilder<LockScreenController>& t) {
        t.Field("useSystemSettings", &LockScreenController::useSystemSettings);
    }

    void Awake() override;
};
