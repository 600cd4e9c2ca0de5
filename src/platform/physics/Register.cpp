/*
 * Gives the six physics component types their string names through RegisterType; the four collider
 * variants also pass Collider as their second type argument, and Collider itself is registered
 * ahead of them.
 */
#include "platform/physics/Register.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterType<Collider>("Collider");
    RegisterType<BoxCollider, Collider>("BoxCollider");
    RegisterType<SphereCollider, Collider>("SphereCollider");
    RegisterType<CapsuleCollider, Collider>("CapsuleCollider");
    RegisterType<MeshCollider, Collider>("MeshCollider");
    RegisterType<Rigidbody>("Rigidbody");
}

}  // namespace engine
