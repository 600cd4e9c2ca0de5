#pragma once
// What the gas station's two volumes share. A car has several colliders, so each volume counts the
// player's colliders inside and acts when the first comes in and when the last goes out.

#include "app/Constants.h"
#include "modes/Gasoline.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace fuel {

inline bool IsPlayer(const engine::Collider& c) { return c.gameObject().tag() == Constants::PLAYER_TAG; }

// Fuel is only the business of a car whose fuel is switched on.
inline Gasoline* FuelOf(engine::Collider& c) {
    Gasoline* g = c.gameObject().GetComponentInParent<Gasoline>(true);
    return g && g->enabled() ? g : nullptr;
}

}  // namespace fuel
