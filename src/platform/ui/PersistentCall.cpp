/*
 * Turns event bindings into messages and stores them as JSON. InvokeAll runs a list of bindings in
 * order, and Invoke picks the argument for each and sends it to the target object. The FieldTraits
 * functions write, read and copy a binding, using the object map for its target.
 */
#include "platform/ui/PersistentCall.h"

#include "platform/core/Log.h"

namespace engine::ui {

void PersistentCall::Invoke(const std::any& dynamicArg) const {
    GameObject* go = target.get();
    // A binding whose target is gone or that has no method does nothing, without a warning.
    if (!go || method.empty()) return;
    std::any arg = dynamicArg;
    // A written argument replaces the event's value; null matches no branch and keeps it. Integers
    // are tested before general numbers, so 3 arrives as int and 3.5 as float.
    if (argument.is_string())
        arg = argument.get<std::string>();
    else if (argument.is_boolean())
        arg = argument.get<bool>();
    else if (argument.is_number_integer())
        arg = argument.get<int>();
    else if (argument.is_number())
        arg = argument.get<float>();
    if (!go->SendMessage(method, arg))
        Log::Warning("UI event: no handler '" + method + "' on object '" + go->name() + "'");
}

void InvokeAll(const PersistentCalls& calls, const std::any& dynamicArg) {
    // Copy first: a handler may destroy or rebuild the object that owns the list.
    const PersistentCalls copy = calls;
    for (const auto& c : copy) c.Invoke(dynamicArg);
}

}  // namespace engine::ui

namespace engine {

Json FieldTraits<ui::PersistentCall>::ToJson(const ui::PersistentCall& c) {
    Json j = Json::object();
    j["target"] = FieldTraits<Ref<GameObject>>::ToJson(c.target);
    j["method"] = c.method;
    if (!c.argument.is_null()) j["arg"] = c.argument;
    return j;
}

bool FieldTraits<ui::PersistentCall>::FromJson(const Json& j, ui::PersistentCall& c, const ObjectMap& map) {
    if (!j.is_object() || !j.contains("method") || !j["method"].is_string()) return false;
    // Filled separately so that a failed read leaves c as it was. A missing target is accepted and
    // stays empty.
    ui::PersistentCall out;
    out.method = j["method"].get<std::string>();
    if (j.contains("target") && !FieldTraits<Ref<GameObject>>::FromJson(j["target"], out.target, map))
        return false;
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (!a.is_string() && !a.is_number() && !a.is_boolean() && !a.is_null()) return false;
        out.argument = a;
    }
    c = std::move(out);
    return true;
}

void FieldTraits<ui::PersistentCall>::Copy(const ui::PersistentCall& src, ui::PersistentCall& dst,
                                           const ObjectMap& map) {
    FieldTraits<Ref<GameObject>>::Copy(src.target, dst.target, map);
    dst.method = src.method;
    dst.argument = src.argument;
}

}  // namespace engine
