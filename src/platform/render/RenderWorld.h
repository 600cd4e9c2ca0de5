#pragma once
// Per-engine registry of what the renderers draw: enabled cameras, lights and mesh renderers, the
// render settings, the 2D overlay and the screen size. Renderers (GL or null) read it each frame.

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderSettings.h"

namespace engine::render {

class Camera;
class Light;
class MeshRenderer;
class RenderSystem;

class RenderWorld : public Subsystem {
  public:
    // Created on first use.
    static RenderWorld& Of(Engine& engine);

    RenderSettings settings;
    // Drawn over the 3D view in order. The UI fills it each frame before a renderer that draws; with
    // none that draws, it is filled only when somebody reads it (a headless game draws no HUD).
    Overlay2D& overlay();
    // What fills the overlay when it is read after MarkOverlayStale (none: it stays as it is).
    void SetOverlaySource(std::function<void(Overlay2D&)> fill) { overlaySource_ = std::move(fill); }
    void MarkOverlayStale() { overlayStale_ = true; }
    // The size of the screen (window drawable or off-screen frame) in pixels.
    int screenWidth = 1280;
    int screenHeight = 720;
    // The renderer drawing this engine's frames, or none.
    RenderSystem* renderer = nullptr;

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    uint64_t renderersVersion() const { return renderersVersion_; }  // changes with the list

    void Add(Camera* c) { cameras_.push_back(c); }
    void Remove(Camera* c);
    void Add(Light* l) { lights_.push_back(l); }
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);

    void OnSceneUnloading() override;
    int order() const override { return -1000; }

  private:
    Overlay2D overlay_;
    std::function<void(Overlay2D&)> overlaySource_;
    bool overlayStale_ = false;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    uint64_t renderersVersion_ = 0;
};

}  // namespace engine::render
