/*
 * Keeps one occupied flag from trigger events; colliders on layers outside the mask neither set
 * nor clear it, so they can pass through the volume unnoticed.
 */
#include "modes/SpawnPointController.h"

#include "platform/physics/Collider.h"
#include "profile/Utilities.h"

void SpawnPointController::OnTriggerStay(engine::Collider& other) {
    if (Utilities::IsMaskContainsLayer(layers, other.gameObject().layer())) occupied_ = true;
}

void SpawnPointController::OnTriggerExit(engine::Collider& other) {
    if (Utilities::IsMaskContainsLayer(layers, other.gameObject().layer())) occupied_ = false;
}

void SpawnPointController::Reflect(engine::TypeBuilder<SpawnPointController>& t) {
    t.Field("layers", &SpawnPointController::layers);
}
