/*
 * Counts the player-tagged colliders inside the volume: the message goes out when the count leaves
 * zero, and can go again once exits or disabling have returned it to zero.
 */
#include "missions/MissionTrigger.h"

#include "app/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void MissionTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != Constants::PLAYER_TAG) return;
    if (playerColliders_++ == 0 && target && !message.empty()) target->SendMessage(message);
}

void MissionTrigger::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().tag() == Constants::PLAYER_TAG && playerColliders_ > 0) --playerColliders_;
}
