#pragma once
// Gives a car an instance of the scene's reflection template (called for the player's car and for
// every car of a race).

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class ReflectionManager : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> sceneReflectionPrefab;

    // Adds one instance of the template under `obj`, keeping the template's local placement.
    // Returns the instance (none without a template or an object).
    engine::GameObject* ApplyReflection(engine::GameObject* obj);

    static void Reflect(engine::TypeBuilder<ReflectionManager>& t) {
        t.Field("sceneReflectionPrefab", &ReflectionManager::sceneReflectionPrefab);
    }
};
