/*
 * Translates event types to and from scene names, and delivers events. Fire invokes the code
 * listeners of a type first, then the matching scene entries in list order. The enum value is the
 * index into the event array, so each method that uses it checks the range first.
 */
#include "platform/ui/EventTrigger.h"

namespace engine::ui {
namespace {

struct TypeName {
    EventTriggerType type;
    const char* name;
};
constexpr TypeName kNames[] = {
    {EventTriggerType::PointerEnter, "PointerEnter"},
    {EventTriggerType::PointerExit, "PointerExit"},
    {EventTriggerType::PointerDown, "PointerDown"},
    {EventTriggerType::PointerUp, "PointerUp"},
    {EventTriggerType::PointerClick, "PointerClick"},
    {EventTriggerType::Drag, "Drag"},
    {EventTriggerType::Drop, "Drop"},
    {EventTriggerType::Scroll, "Scroll"},
    {EventTriggerType::InitializePotentialDrag, "InitializePotentialDrag"},
    {EventTriggerType::BeginDrag, "BeginDrag"},
    {EventTriggerType::EndDrag, "EndDrag"},
};

}  // namespace

const char* EventTriggerTypeName(EventTriggerType t) {
    for (const auto& n : kNames)
        if (n.type == t) return n.name;
    return "?";
}

// Takes a name or its decimal number: "PointerDown" and "2" give the same type, while "8" is in no
// table row and fails. `out` is written only on success.
bool ParseEventTriggerType(const std::string& name, EventTriggerType& out) {
    for (const auto& n : kNames)
        if (name == n.name || name == std::to_string(static_cast<int>(n.type))) {
            out = n.type;
            return true;
        }
    return false;
}

Subscription EventTrigger::AddListener(EventTriggerType type,
                                       std::function<void(PointerEventData&)> handler) {
    const auto i = static_cast<size_t>(type);
    // A type out of range gets an empty subscription and its handler is dropped.
    if (i >= events_.size()) return {};
    return events_[i].Subscribe(std::move(handler));
}

size_t EventTrigger::ListenerCount(EventTriggerType type) const {
    const auto i = static_cast<size_t>(type);
    return i < events_.size() ? events_[i].SubscriberCount() : 0;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    const auto i = static_cast<size_t>(type);
    if (i >= events_.size()) return;
    // A listener may destroy this trigger, so the member list is read only after checking that it
    // survived.
    Ref<EventTrigger> self(this);
    events_[i].Invoke(e);
    if (!self) return;
    const std::vector<Entry> entries = triggers;  // a handler may edit the list
    for (const auto& entry : entries)
        if (entry.eventID == type) InvokeAll(entry.callback);
}

}  // namespace engine::ui
