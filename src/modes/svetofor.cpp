/*
 * Waits for the first collision with the player, then latches triggered so that later hits return
 * at once.
 */
#include "modes/svetofor.h"

#include "app/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void svetofor::OnCollisionEnter(const engine::Collision& collision) {
    if (triggered) return;
    // The tag may sit on the object that was hit or on the one holding its rigidbody, so both are
    // tried.
    const bool byPlayer =
        (collision.gameObject && collision.gameObject->CompareTag(Constants::PLAYER_TAG)) ||
        (collision.rigidbody && collision.rigidbody->gameObject().CompareTag(Constants::PLAYER_TAG));
    if (!byPlayer) return;
    triggered = true;
    // A body that is already there keeps its own mass.
    if (!GetComponent<engine::Rigidbody>()) {
        auto* rb = gameObject().AddComponent<engine::Rigidbody>();
        rb->SetMass(fallenMass);
    }
}

void svetofor::Reflect(engine::TypeBuilder<svetofor>& t) {
    t.Field("triggered", &svetofor::triggered).Field("fallenMass", &svetofor::fallenMass);
}
