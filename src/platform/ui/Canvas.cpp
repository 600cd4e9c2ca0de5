/*
 * Keeps a list of enabled canvases per engine and works out how many pixels one canvas unit
 * covers. OnEnable and OnDisable maintain the list that Active reads. Awake and OnEnable both end
 * in Drive, which leaves the layout to the object's RectTransform; Awake adds one if it is absent,
 * because Drive does nothing without it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::constantScaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("navigation", &Canvas::navigation);
}

namespace {

std::unordered_map<const Engine*, std::vector<Canvas*>>& Registry() {
    static std::unordered_map<const Engine*, std::vector<Canvas*>> registry;
    return registry;
}

}  // namespace

// Returns the live list, not a copy: enabling or disabling a canvas changes it, and disabling the
// last one destroys it, so don't do either while iterating over the result.
const std::vector<Canvas*>& Canvas::Active(const Engine& engine) {
    static const std::vector<Canvas*> kNone;
    auto& r = Registry();
    auto it = r.find(&engine);
    return it == r.end() ? kNone : it->second;
}

void Canvas::OnEnable() {
    auto& list = Registry()[&engine()];
    // Enabling a canvas that is already listed keeps its place and adds no duplicate.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    Drive();
}

void Canvas::OnDisable() {
    auto& r = Registry();
    auto it = r.find(&engine());
    if (it == r.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (list.empty()) r.erase(it);
}

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    Drive();
}

Vector2 Canvas::screenSize() const {
    return UiSystem::ScreenSize(engine());
}

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.f;
    const Vector2 screen = screenSize();
    // The logarithms below need positive sizes, and size() divides by the result, so an empty
    // screen gives 1.
    if (screen.x <= 0 || screen.y <= 0) return 1.f;
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = Clamp01(matchWidthOrHeight);
    // With a 1280x720 reference and a 2560x720 screen, w = 1 and h = 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * m);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Drive(bool activeOnly) {
    if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
        if (activeOnly)
            rt->UpdateActiveLayout();
        else
            rt->UpdateLayout();
    }
}

}  // namespace engine::ui
