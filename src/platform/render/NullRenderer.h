#pragma once
// The renderer with no GPU (tests, headless without EGL): it draws nothing but still culls every
// camera's view, so visibility callbacks and isVisible behave as with a real renderer. What only
// carries a mesh (no component that could hear a callback) is culled when isVisible asks, against
// the last frame's cameras, so a headless frame spends nothing on the bodies of moving cars.

#include "platform/render/RenderSystem.h"

namespace engine::render {

class NullRenderer : public RenderSystem {
  public:
    NullRenderer(Engine& engine, const RendererOptions& options = {}) : RenderSystem(engine, options) {}
    const char* name() const override { return "null"; }

  protected:
    void RenderFrame(const std::vector<Camera*>& cameras) override;
    bool CullsOnDemand() const override { return true; }
    // The overlay is counted when the figures are read (it is filled only then).
    void RefreshStats() const override { stats_.overlayQuads = static_cast<int>(world_.overlay().quads().size()); }

  private:
    std::vector<Visible> visible_;
};

}  // namespace engine::render
