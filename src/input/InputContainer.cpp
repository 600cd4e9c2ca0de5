/*
 * Turns the stored input type into live on-screen controls: enabling looks the type up among the
 * configured templates, instantiates the match under this object and hands its VehicleMobileInput
 * to the subscribers. The FieldTraits half writes the template entries to JSON, reads them back
 * and copies them, resolving references through the object map.
 */
#include "input/InputContainer.h"

#include "input/InputManager.h"
#include "input/VehicleMobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void InputContainer::OnEnable() {
    const int type = InputManager::CurrentInputType();
    engine::GameObject* prefab = nullptr;
    // The loop does not stop at a match, so with two entries for one type the last wins, even if
    // its reference is empty.
    for (const TypedPrefab& entry : prefabs)
        if (static_cast<int>(entry.type) == type) prefab = entry.prefab.get();
    if (!prefab) {
        engine::Log::Error("Target prefab is NULL! Current input type - " + InputTypeName(type));
        return;
    }
    engine::GameObject* controls = engine().Instantiate(*prefab, &transform());
    // A template kept in the scene stays inactive so that it does not drive by itself; its copy runs.
    if (!controls->activeSelf()) controls->SetActive(true);
    created_ = controls;
    // The copy is already stored and active here; leaving early skips just the search and its
    // warning.
    if (onMobileInputCreated.SubscriberCount() == 0) return;
    if (auto* input = controls->GetComponentInChildren<VehicleMobileInput>(true))
        onMobileInputCreated.Invoke(input);
    else
        engine::Log::Warning("InputContainer: the controls '" + prefab->name() +
                             "' have no VehicleMobileInput");
}

void InputContainer::Reflect(engine::TypeBuilder<InputContainer>& t) {
    t.Field("prefabs", &InputContainer::prefabs);
}

namespace engine {

Json FieldTraits<TypedPrefab>::ToJson(const TypedPrefab& p) {
    return Json{{"type", static_cast<int>(p.type)},
                {"prefab", FieldTraits<Ref<GameObject>>::ToJson(p.prefab)}};
}

bool FieldTraits<TypedPrefab>::FromJson(const Json& j, TypedPrefab& p, const ObjectMap& map) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_number_integer()) return false;
    // Filled as a local so that a failure further down leaves p untouched.
    TypedPrefab out;
    out.type = static_cast<InputType>(j["type"].get<int>());
    // A missing or null prefab is accepted and leaves the reference empty, while a string that
    // resolves to nothing fails the entry.
    if (j.contains("prefab") && !j["prefab"].is_null()) {
        if (!j["prefab"].is_string()) return false;
        const std::string ref = j["prefab"].get<std::string>();
        GameObject* go = ResolveObjectReference(ref, map);
        // Not an object of this document: a template of the packaged resources.
        if (!go && Engine::Current()) go = Engine::Current()->resources().Load(ref);
        if (!go) return false;
        out.prefab = go;
    }
    p = std::move(out);
    return true;
}

void FieldTraits<TypedPrefab>::Copy(const TypedPrefab& src, TypedPrefab& dst, const ObjectMap& map) {
    dst.type = src.type;
    FieldTraits<Ref<GameObject>>::Copy(src.prefab, dst.prefab, map);
}

}  // namespace engine
