/*
 * Keeps the per-engine lists and settings that renderers read, creating the RenderWorld on first
 * request. Mesh renderers store their own list index, which makes removal direct, while cameras
 * and lights are found by search.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/MeshRenderer.h"

namespace engine::render {

RenderWorld& RenderWorld::Of(Engine& engine) {
    if (auto* w = engine.GetSubsystem<RenderWorld>()) return *w;
    auto w = std::make_shared<RenderWorld>();
    RenderWorld* raw = w.get();
    engine.RegisterSubsystem<RenderWorld>(std::move(w));
    return *raw;
}

Overlay2D& RenderWorld::overlay() {
    if (overlayStale_ && overlaySource_) {
        // Cleared before the fill, so a source that itself calls overlay() does not start it
        // again.
        overlayStale_ = false;
        overlay_.Clear();
        overlaySource_(overlay_);
    }
    return overlay_;
}

RenderSettings& RenderSettings::Of(Engine& engine) {
    return RenderWorld::Of(engine).settings;
}
RenderSettings& RenderSettings::Current() {
    return Of(Engine::Get());
}

namespace {
template <class T>
void Erase(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}
}  // namespace

void RenderWorld::Remove(Camera* c) {
    Erase(cameras_, c);
}
void RenderWorld::Remove(Light* l) {
    Erase(lights_, l);
}

void RenderWorld::Add(MeshRenderer* r) {
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
    ++renderersVersion_;
}

void RenderWorld::Remove(MeshRenderer* r) {
    const int i = r->registryIndex_;
    if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
    // The last entry fills the gap: removing index 0 of A, B, C leaves C, B.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
    ++renderersVersion_;
    // Done last: with r at the end of the list, the swap has just written i back to it.
    r->registryIndex_ = -1;
}

void RenderWorld::OnSceneUnloading() {
    settings = RenderSettings{};
}

}  // namespace engine::render
