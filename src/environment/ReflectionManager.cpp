/*
 * Instantiates the template under the given object and then copies the template's local transform
 * onto the instance.
 */
#include "environment/ReflectionManager.h"

#include "platform/core/Engine.h"

engine::GameObject* ReflectionManager::ApplyReflection(engine::GameObject* obj) {
    engine::GameObject* prefab = sceneReflectionPrefab.get();
    if (!prefab || !obj) return nullptr;
    engine::GameObject* copy = engine().Instantiate(*prefab, &obj->transform());
    if (!copy) return nullptr;
    const engine::Transform& src = prefab->transform();
    // Set after parenting, so the values count relative to obj. Each call adds another instance,
    // as existing ones are not looked for.
    copy->transform().SetLocalPosition(src.localPosition());
    copy->transform().SetLocalRotation(src.localRotation());
    copy->transform().SetLocalScale(src.localScale());
    return copy;
}
