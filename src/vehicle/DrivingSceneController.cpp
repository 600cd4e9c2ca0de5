/*
 * Looks the level controller up through the object's tag, giving null when either is absent.
 */
#include "vehicle/DrivingSceneController.h"

#include "app/Constants.h"

DrivingSceneController* DrivingSceneController::Find(engine::Engine& engine) {
    engine::GameObject* main = engine.FindWithTag(Constants::MAIN_TAG);
    return main ? main->GetComponent<DrivingSceneController>() : nullptr;
}
