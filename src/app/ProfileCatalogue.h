#pragma once
// Brings the stored profile into line with the car catalogue when its scene starts (the menu and
// the garage carry it): the per-car arrays (paint colours, colour indexes, plates) get one entry
// per catalogue car, and the first-launch time is written once, on the first start.
//
// An array shorter than the catalogue is grown (colours (0, 0, 0, 0), colour index 0, plate
// "PLAYER"); its stored entries are kept. A longer one (a car taken out of the catalogue) is left as
// it is, so that nothing the player chose is lost; the game reads only the entries of cars it has.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class ProfileCatalogue : public engine::Behaviour {
  public:
    static void Reflect(engine::TypeBuilder<ProfileCatalogue>&) {}
    void Awake() override;

    // The work of Awake for a catalogue of `carCount` cars; `now` in ticks of the local clock.
    static void Align(int carCount, int64_t now);
};
