/*
 * Looks up the object's NetworkView on each call and uses its isMine flag to decide at Start
 * whether the listed components stay enabled.
 */
#include "multiplayer/NetworkObject.h"

#include "multiplayer/NetworkView.h"
#include "platform/core/GameObject.h"

NetworkView* NetworkObject::view() const {
    return gameObject().GetComponent<NetworkView>();
}

bool NetworkObject::isMine() const {
    NetworkView* v = view();
    return !v || v->isMine;
}

void NetworkObject::Start() {
    if (isMine()) return;
    // Entries that are not a Behaviour fail the cast and are skipped.
    for (auto& c : componentsToDisable)
        if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) b->SetEnabled(false);
}
