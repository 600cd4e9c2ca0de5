/*
 * Decides whether an object is active, attaches components and delivers messages over the
 * transform tree. An object is active when it and its ancestors all have their own flag set and
 * the root is not a template. The engine hears about changes of that combined result, not of the
 * flag alone.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // An out-of-range layer is logged and the previous one stays. The range matches the 32 bits of
    // a LayerMask.
    if (layer < 0 || layer > 31) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    const Transform* t = &transform_;
    for (;; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
        if (!t->parent()) break;
    }
    return t->gameObject().home_ != ObjectHome::Template;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // the engine is not notified.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    if (activeInHierarchy() != was) engine_->ActivationChanged(*this);
}

// The caller passes the state from before the move, since it can't be worked out once the parent
// has changed.
void GameObject::ParentChanged(bool wasActiveInHierarchy) {
    if (activeInHierarchy() != wasActiveInHierarchy) engine_->ActivationChanged(*this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("Cannot add component of abstract type " + type.name);
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list entry are set first, so the engine callback sees a component that already
    // belongs to its object.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    engine_->OnComponentAttached(*raw);
}

bool GameObject::SendMessage(std::string_view name, const std::any& argument, SendMessageOptions options) {
    bool received = false;
    // Handlers may add components; iterate by index over the ones present now.
    const size_t count = components_.size();
    // Tested after each handler, because a handler may destroy this object. After the break only
    // locals and parameters are used.
    Ref<GameObject> self(this);
    // The second bound covers a list that shrinks: with 3 components at the start and one removed,
    // the loop ends at index 2.
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->HandleMessage(name, argument)) received = true;
        if (!self) break;
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(name) + " has no receiver!");
    return received;
}

void GameObject::BroadcastMessage(std::string_view name, const std::any& argument, bool includeInactive) {
    // An inactive object ends the descent here, so its whole subtree is passed over too.
    if (!includeInactive && !activeInHierarchy()) return;
    SendMessage(name, argument);
    // Collected before any child is called, since handlers may move or destroy siblings; those
    // that are gone test false and are skipped.
    std::vector<Ref<GameObject>> children;
    for (Transform* t : transform_.children()) children.emplace_back(&t->gameObject());
    for (auto& child : children)
        if (child) child->BroadcastMessage(name, argument, includeInactive);
}

}  // namespace engine

namespace engine {
// Only the root's own value counts; the one stored in a child is ignored while it has a parent.
ObjectHome GameObject::home() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().home_;
}
}  // namespace engine
