/*
 * Turns a list of objects on or off together as tagged colliders enter and leave; empty entries in
 * the list are skipped.
 */
#include "missions/TriggeredObject.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void TriggeredObject::Show(bool on) {
    for (auto& o : triggeredObjects)
        if (o) o->SetActive(on);
}

void TriggeredObject::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() == tagName) Show(true);
}

void TriggeredObject::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().tag() == tagName) Show(false);
}
