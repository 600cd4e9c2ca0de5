#pragma once
// Buttons that change scene or quit: answers the messages "OpenScene" (the scene name as argument),
// "PlayFreeRide" ("online" or "offline": the city, with the kind of play handed over) and "QuitGame". Scene files bind buttons to it.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class SceneLinks : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<SceneLinks>&) {}
    void Awake() override;
};
