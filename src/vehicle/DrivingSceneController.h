#pragma once
// What the car's own parts need from the level controller on the object tagged "MAIN": the
// player's car, the siren pick-up, and the driving screen's siren button. The free-ride controller
// and the test track's controller implement it.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class DrivingSceneController : public engine::Behaviour {
  public:
    // The player's car (set when the level creates it).
    engine::Ref<engine::Transform> car;

    // A siren pick-up was taken: give the player's car the light bar and the police horn for
    // `time` seconds (0: the car's own siren time) and show the siren button.
    virtual void SirenTaked(float time) = 0;
    // The pick-up ran out: hide the driving screen's siren button.
    virtual void HideSirenButton() = 0;

    // The controller on the first active object tagged "MAIN", or none.
    static DrivingSceneController* Find(engine::Engine& engine);
};
