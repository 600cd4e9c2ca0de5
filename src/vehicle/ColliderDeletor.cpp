#include "vehicle/ColliderDeletor.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void ColliderDeletor::Start() {
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>()) {
        // Out of the physics world at once; the component itself goes at the end of the frame.
        c->SetEnabled(false);
        engine().Destroy(c);
    }
}
