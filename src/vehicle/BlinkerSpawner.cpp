/*
 * Moves the object to one randomly picked transform each time it is enabled; with an empty list or
 * a missing pick it logs and stays where it is.
 */
#include "vehicle/BlinkerSpawner.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void BlinkerSpawner::OnEnable() {
    if (positions.empty()) {
        engine::Log::Error("BlinkerSpawner on " + gameObject().name() + ": no positions to choose from");
        return;
    }
    // The index is used without a further check, so the upper bound must be exclusive: three
    // positions give 0, 1 or 2.
    const int i = engine().RandomRange(0, static_cast<int>(positions.size()));
    engine::Transform* place = positions[static_cast<size_t>(i)].get();
    if (!place) {
        engine::Log::Warning("BlinkerSpawner on " + gameObject().name() + ": position " + std::to_string(i) +
                             " is missing");
        return;
    }
    transform().SetPositionAndRotation(place->position(), place->rotation());
}

void BlinkerSpawner::Reflect(engine::TypeBuilder<BlinkerSpawner>& t) {
    t.Field("positions", &BlinkerSpawner::positions);
}
