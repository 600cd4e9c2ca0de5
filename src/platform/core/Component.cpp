/*
 * Ties a component to its owning object and that object's engine, and keeps named message handlers
 * in a small list that is searched in order. Calls that go through the owner need the component to
 * be attached first; SetEnabled alone checks for that.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Without an owner only the flag changes; Engine::OnComponentAttached reads it later.
    if (owner_) owner_->engine().SetComponentEnabled(*this, value);
}

void Component::RegisterMessage(std::string name, MessageHandler handler) {
    for (auto& [n, h] : messages_)
        if (n == name) {
            // A name has one handler at most, so registering it again replaces the old one.
            h = std::move(handler);
            return;
        }
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Component::HandleMessage(std::string_view name, const std::any& argument) {
    for (auto& [n, h] : messages_)
        if (n == name) {
            auto handler = h;  // the handler may re-register itself
            handler(argument);
            return true;
        }
    return false;
}

const TypeInfo* Component::type() const { return TypeRegistry::Instance().Find(std::type_index(typeid(*this))); }

RoutineId Behaviour::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineId id) { engine().StopRoutine(id); }
void Behaviour::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace engine
