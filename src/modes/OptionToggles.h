#pragma once
// What the option panel's toggle components share: showing a stored choice on a toggle without
// raising its change event, storing a choice (a refused write is logged), and reading the state a
// switch toggle passes with its message.

#include <any>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Toggle.h"

namespace options {

inline void Show(const engine::Ref<engine::ui::Toggle>& toggle, bool on) {
    if (auto* t = toggle.get()) t->SetIsOnWithoutNotify(on);
}

inline void Store(const std::string& key, int value) {
    if (!engine::Prefs::SetInt(key, value)) engine::Log::Warning("Options: \"" + key + "\" could not be stored");
}

// The new state a switch toggle passes; `fallback` for a message without one.
inline bool BoolArg(const std::any& arg, bool fallback) {
    if (const bool* b = std::any_cast<bool>(&arg)) return *b;
    return fallback;
}

}  // namespace options
