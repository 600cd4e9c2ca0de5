#include "vehicle/SirenSphere.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "profile/Utilities.h"
#include "vehicle/DrivingSceneController.h"
#include "vehicle/SirenSpherePlace.h"

void SirenSphere::Start() {
    // The marker objects hide themselves when created, so inactive ones count.
    if (SirenSpherePlace* places = engine().FindObjectOfType<SirenSpherePlace>(true))
        transform().SetPosition(places->GetRandomPlace());
    else
        engine::Log::Warning("SirenSphere: no SirenSpherePlace in the scene; the pick-up stays where it is");
}

void SirenSphere::OnTriggerEnter(engine::Collider& other) {
    // A car's second collider in the same step finds the pick-up already taken.
    if (!gameObject().activeInHierarchy()) return;
    if (!Utilities::IsMaskContainsLayer(collisionMask, other.gameObject().layer())) return;
    gameObject().SetActive(false);
    if (DrivingSceneController* main = DrivingSceneController::Find(engine()))
        main->SirenTaked(0);
    else
        engine::Log::Warning("SirenSphere: no level controller on the object tagged MAIN to take the siren");
}

void SirenSphere::Reflect(engine::TypeBuilder<SirenSphere>& t) {
    t.Field("collisionMask", &SirenSphere::collisionMask);
}
