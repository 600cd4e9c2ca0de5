/*
 * Makes the damage, collision and water components known to the reflection system under fixed
 * names, which must stay as they are for documents that use them.
 */
#include "vehicle/RegisterPhysics.h"

#include "vehicle/ColliderDeletor.h"
#include "vehicle/ColliderGroup.h"
#include "vehicle/CollisionDetector.h"
#include "vehicle/DamageParts.h"
#include "vehicle/DrownController.h"
#include "vehicle/WallClip.h"

void RegisterVehiclePhysicsTypes() {
    engine::RegisterType<DamageParts>("DamageParts");
    engine::RegisterType<CollisionDetector>("CollisionDetector");
    engine::RegisterType<ColliderGroup>("ColliderGroup");
    // Declares no Reflect of its own, having no settings to load.
    engine::RegisterType<ColliderDeletor>("ColliderDeletor");
    engine::RegisterType<DrownController>("DrownController");
    engine::RegisterType<WallClip>("WallClip");
}
