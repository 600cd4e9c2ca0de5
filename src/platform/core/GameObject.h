#pragma once
// A named object with a tag, a layer, an active flag, a Transform and components.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Component;
class Engine;
struct TypeInfo;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

// Where an object lives: the loaded scene, the persistent set (survives loads), or the template pool.
enum class ObjectHome { Scene, Persistent, Template };

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // The home of the tree's root (children live where their root lives).
    ObjectHome home() const;
    bool isTemplate() const { return home() == ObjectHome::Template; }
    bool destroyPending() const { return destroyPending_; }

    // Components.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Searches this object, then its children depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Delivers a named message to every component of this object that registered a handler.
    // Returns whether anyone received it.
    bool SendMessage(std::string_view name, const std::any& argument = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same for this object and all its descendants (active ones only, unless includeInactive).
    void BroadcastMessage(std::string_view name, const std::any& argument = {}, bool includeInactive = false);

    void AttachComponent(std::unique_ptr<Component> component);
    // Asks the engine to count this object's component changes in Engine::watchedComponentsVersion.
    void WatchComponents() { componentsWatched_ = true; }

private:
    // Called by Transform::SetParent: runs activation callbacks when the hierarchy state changed.
    void ParentChanged(bool wasActiveInHierarchy);
    friend class Engine;
    friend class Transform;
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool componentsWatched_ = false;
    ObjectHome home_ = ObjectHome::Scene;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy() && !isTemplate()) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : transform_.children()) {
        const GameObject& go = child->gameObject();
        if (!includeInactive && !go.activeSelf()) continue;
        go.CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy() && !go.isTemplate()) continue;
        if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
