// Menu navigation with the keyboard and a gamepad: part of the UI system's input step.
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultButton.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

namespace {

using input::GamepadAxis;
using input::GamepadButton;
using input::Key;

// The root canvas above an object, or none.
Canvas* RootCanvas(GameObject& go) {
    Canvas* root = nullptr;
    for (Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

}  // namespace

std::vector<UiSystem::NavTarget> UiSystem::NavigationTargets() const {
    std::vector<NavTarget> out;
    for (Selectable* s : engine_.FindObjectsOfType<Selectable>()) {
        GameObject& go = s->gameObject();
        if (!s->enabled() || !go.activeInHierarchy() || !s->IsInteractable()) continue;
        auto* rt = go.GetComponent<RectTransform>();
        Canvas* canvas = RootCanvas(go);
        if (!rt || !canvas || !canvas->navigation) continue;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        NavTarget t{&go, Vector2(1e30f), Vector2(-1e30f), canvas->sortingOrder};
        for (const Vector3& c : corners) {
            t.min = glm::min(t.min, Vector2(c));
            t.max = glm::max(t.max, Vector2(c));
        }
        if (t.max.x - t.min.x < 1 || t.max.y - t.min.y < 1) continue;
        out.push_back(t);
    }
    return out;
}

GameObject* UiSystem::NavigationNeighbour(const std::vector<NavTarget>& targets, GameObject* from, Vector2 dir) {
    const NavTarget* current = nullptr;
    for (const NavTarget& t : targets)
        if (t.go.get() == from) current = &t;
    if (!current) {
        // Nothing focused yet: the first control, reading from the top left.
        const NavTarget* best = nullptr;
        for (const NavTarget& t : targets)
            if (!best || t.max.y > best->max.y + 1 || (std::fabs(t.max.y - best->max.y) <= 1 && t.min.x < best->min.x))
                best = &t;
        return best ? best->go.get() : nullptr;
    }
    const Vector2 c = (current->min + current->max) * 0.5f;
    const NavTarget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const NavTarget& t : targets) {
        if (&t == current) continue;
        const Vector2 v = (t.min + t.max) * 0.5f - c;
        const float along = glm::dot(v, dir);
        if (along <= 1) continue;  // not in that direction
        const float across = std::fabs(v.x * dir.y - v.y * dir.x);
        const float score = along + 2.f * across;  // straight ahead wins over nearer but aside
        if (score < bestScore) bestScore = score, best = &t;
    }
    return best ? best->go.get() : from;
}

void UiSystem::Navigate(const input::Input& in, bool editing) {
    // A direction from the arrows, the d-pad, or the left stick as it leaves the middle.
    Vector2 dir(0.f);
    if (in.GetKeyDown(Key::UpArrow) || in.GetButtonDown(GamepadButton::DPadUp)) dir = {0, 1};
    if (in.GetKeyDown(Key::DownArrow) || in.GetButtonDown(GamepadButton::DPadDown)) dir = {0, -1};
    if (in.GetKeyDown(Key::LeftArrow) || in.GetButtonDown(GamepadButton::DPadLeft)) dir = {-1, 0};
    if (in.GetKeyDown(Key::RightArrow) || in.GetButtonDown(GamepadButton::DPadRight)) dir = {1, 0};
    const Vector2 stick(in.GetAxis(GamepadAxis::LeftX), in.GetAxis(GamepadAxis::LeftY));
    const bool stickOut = glm::length(stick) > 0.6f;
    if (stickOut && !stickWasOut_)
        dir = std::fabs(stick.x) > std::fabs(stick.y) ? Vector2(stick.x > 0 ? 1.f : -1.f, 0.f)
                                                      : Vector2(0.f, stick.y > 0 ? 1.f : -1.f);
    stickWasOut_ = stickOut;
    const bool press = in.GetKeyDown(Key::Return) || in.GetButtonDown(GamepadButton::South);
    // A full-screen advert owns the Back key while it shows.
    const bool back = (in.backPressed() || in.GetButtonDown(GamepadButton::East)) && !input::InputSystem::ModalOpen(engine_);
    // The controls are looked up only on a navigation key, not every frame.
    if (editing || (dir == Vector2(0.f) && !press && !back)) return;  // a field being typed in keeps the keys
    const std::vector<NavTarget> targets = NavigationTargets();
    GameObject* focus = focus_.get();
    if (focus) {
        bool still = false;
        for (const NavTarget& t : targets) still |= t.go.get() == focus;
        if (!still) focus_.reset(), focus = nullptr;
    }
    if (dir != Vector2(0.f)) {
        if (!targets.empty()) {
            focus_ = NavigationNeighbour(targets, focus, dir);
            focusVisible_ = focus_.get() != nullptr;
        }
        return;
    }
    // The marked button of the top-most screen that keeps navigation.
    auto marked = [&](auto* marker) -> GameObject* {
        using Marker = std::remove_pointer_t<decltype(marker)>;
        GameObject* found = nullptr;
        int order = std::numeric_limits<int>::min();
        for (const NavTarget& t : targets)
            if (t.go->GetComponent<Marker>() && t.sortingOrder >= order) found = t.go.get(), order = t.sortingOrder;
        return found;
    };
    if (press) {
        if (focus && focusVisible_)
            PressFromKeys(*focus);
        else if (GameObject* d = marked(static_cast<DefaultButton*>(nullptr)))
            PressFromKeys(*d);
        return;
    }
    if (GameObject* b = marked(static_cast<BackButton*>(nullptr))) PressFromKeys(*b);
}

void UiSystem::PressFromKeys(GameObject& go) {
    // A text field is opened for typing; anything else gets a click, as from the pointer.
    if (go.GetComponent<InputField>()) {
        SetSelected(&go);
        return;
    }
    PointerEventData e;
    e.position = lastInputScreen_;
    e.pointerPress = &go;
    std::vector<std::pair<Ref<Component>, IPointerClickHandler*>> handlers;
    for (const auto& c : go.components())
        if (auto* h = dynamic_cast<IPointerClickHandler*>(c.get()); h && c->isActiveAndEnabled())
            handlers.emplace_back(c.get(), h);
    for (auto& [ref, h] : handlers)
        if (ref && ref->isActiveAndEnabled()) h->OnPointerClick(e);
}

void UiSystem::DrawFocus(render::Overlay2D& out) const {
    GameObject* go = focus_.get();
    if (!go || !focusVisible_ || !go->activeInHierarchy()) return;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    Vector2 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : corners) lo = glm::min(lo, Vector2(c)), hi = glm::max(hi, Vector2(c));
    // A frame just outside the control, in overlay pixels (y down).
    const float w = 3, pad = 4, h = screenSize_.y;
    const Vector2 a(lo.x - pad, h - hi.y - pad), b(hi.x + pad, h - lo.y + pad);
    const Color colour(1.f, 0.78f, 0.2f, 1.f);
    auto bar = [&](Vector2 mn, Vector2 mx) {
        render::Quad2D q;
        q.min = mn;
        q.max = mx;
        q.color = colour;
        out.Add(q);
    };
    bar(a, Vector2(b.x, a.y + w));
    bar(Vector2(a.x, b.y - w), b);
    bar(a, Vector2(a.x + w, b.y));
    bar(Vector2(b.x - w, a.y), b);
}

}  // namespace engine::ui
