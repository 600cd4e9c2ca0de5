#pragma once
// Base of the renderers (an engine Subsystem that draws in the render phase). It owns the work
// every renderer shares: culling each camera's view (frustum, culling mask, per-layer distances)
// and the visibility callbacks (OnBecameVisible / OnBecameInvisible on the renderer's object).
//
//   render::RendererOptions o; o.mode = render::RendererOptions::Mode::Offscreen;
//   render::RenderSystem::Install(engine, o);   // falls back to the null renderer with a warning

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderWorld.h"

namespace engine::render {

class Camera;
class Mesh;
class MeshRenderer;

struct RendererOptions {
    enum class Mode { Null, Offscreen, Window };
    Mode mode = Mode::Null;
    int width = 1280;
    int height = 720;
    std::string title = "Boulevard";
    bool vsync = true;
    // -1: follow QualitySettings' level (read every frame, so an options screen can change it).
    int qualityLevel = -1;
    // Overrides of the quality level's settings; 0 keeps the level's.
    int shadowMapSize = 0;
    float shadowDistance = 0.f;
    float renderScale = 0.f;  // 0.25..1: the 3D view drawn at this share of the window, scaled up
};

class RenderSystem : public Subsystem {
  public:
    explicit RenderSystem(Engine& engine, const RendererOptions& options);
    ~RenderSystem() override;

    // Creates the renderer the options ask for and registers it (as RenderSystem) with the engine.
    // A GPU renderer that cannot start logs a warning and gives the null renderer instead.
    static RenderSystem* Install(Engine& engine, const RendererOptions& options);

    void OnRender() override;
    int order() const override { return 1000; }  // after everything that fills the overlay

    virtual const char* name() const = 0;
    virtual bool hasGpu() const { return false; }
    // The last rendered frame as RGBA rows from the top; false without a GPU frame.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
        (void)rgba, (void)width, (void)height;
        return false;
    }
    // Waits until the GPU has finished the frames sent so far (benchmarks).
    virtual void Finish() {}
    // Off-screen frame size (a window follows its own size).
    virtual void SetSize(int width, int height);

    struct Stats {
        int cameras = 0;
        int visibleRenderers = 0;
        int drawCalls = 0;
        int shadowCasters = 0;
        int overlayQuads = 0;
    };
    const Stats& stats() const {
        RefreshStats();
        return stats_;
    }
    // Whether a renderer left to be culled on demand is seen by the last frame's cameras now.
    bool SeenNow(const MeshRenderer& renderer);
    int64_t framesRendered() const { return frames_; }
    const RendererOptions& options() const { return options_; }
    // The quality settings in force this frame: the level's, with the options' overrides.
    RenderQuality quality() const;
    void SetRenderScale(float scale) { options_.renderScale = scale; }

  protected:
    struct Item {
        MeshRenderer* renderer = nullptr;
        Mesh* mesh = nullptr;
        Matrix4 model{1.f};
        Vector3 boundsMin{0.f}, boundsMax{0.f};
        int layer = 0;
    };
    struct Visible {
        const Item* item = nullptr;
        float distance = 0;
    };
    // Draws (or only culls) the frame for the cameras, sorted by depth.
    virtual void RenderFrame(const std::vector<Camera*>& cameras) = 0;
    // A renderer that draws nothing culls only what somebody listens to; the rest is culled when
    // isVisible asks.
    virtual bool CullsOnDemand() const { return false; }
    // Brings figures that are worked out only on demand up to date.
    virtual void RefreshStats() const {}
    // Every enabled renderer with a mesh, with its world matrix and bounds (made once a frame).
    const std::vector<Item>& items() const { return items_; }
    // Culls the frame's items for one camera, marking them seen.
    void Cull(const Camera& camera, const Matrix4& viewProjection, std::vector<Visible>& out);

    Engine& engine_;
    RenderWorld& world_;
    RendererOptions options_;
    mutable Stats stats_;

  private:
    struct View {
        Vector4 planes[6];
        Vector3 eye{0.f};
        int cullingMask = 0;
        std::vector<float> layerDistances;
    };
    // The renderers culled with the frame: all, or with a renderer that culls on demand, those whose
    // object has a component that could hear a visibility callback.
    const std::vector<MeshRenderer*>& CulledEachFrame();
    void CollectItems();
    void FireVisibility();
    static bool InView(const View& view, const Vector3& boundsMin, const Vector3& boundsMax, int layer);
    std::vector<Item> items_;
    std::vector<MeshRenderer*> listeners_;
    uint64_t listenersFor_[2] = {0, 0};  // the renderers' and components' versions listeners_ was made for
    bool listenersValid_ = false;
    std::vector<View> views_;  // the cameras culled this frame
    int64_t frames_ = 0;
};

}  // namespace engine::render
