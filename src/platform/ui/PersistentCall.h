#pragma once
// A UI event binding written in a scene file: when the event fires, the named message is sent to the
// target object (GameObject::SendMessage), with the written argument or the event's own value.
//
//     {"target": "main", "method": "OnBtnRestart"}
//     {"target": "links", "method": "OpenLink", "arg": "https://example.org"}
//     {"target": "options", "method": "OnTggleStateChanged"}      (a toggle passes its bool)

#include <any>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace engine::ui {

struct PersistentCall {
    Ref<GameObject> target;
    std::string method;
    Json argument;  // null: pass the event's own value (if any)

    // Sends the message; `dynamicArg` is the event's value (bool, std::string, float) or empty.
    void Invoke(const std::any& dynamicArg = {}) const;
};

using PersistentCalls = std::vector<PersistentCall>;
void InvokeAll(const PersistentCalls& calls, const std::any& dynamicArg = {});

}  // namespace engine::ui

namespace engine {

template <>
struct FieldTraits<ui::PersistentCall> {
    static Json ToJson(const ui::PersistentCall& c);
    static bool FromJson(const Json& j, ui::PersistentCall& c, const ObjectMap& map);
    static void Copy(const ui::PersistentCall& src, ui::PersistentCall& dst, const ObjectMap& map);
};

}  // namespace engine
