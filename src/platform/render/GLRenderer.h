#pragma once
// OpenGL 3.3 core forward renderer: a directional sun with a shadow map (soft = PCF), up to 8
// point/spot lights per object, hemispheric ambient, fog, a procedural sky, emission, specular and
// sky reflections, a soft-shoulder tone curve and sRGB output; then the 2D overlay. It draws into
// its own framebuffer (read back for screenshots) and, with a window, copies that to the screen.

#include <memory>
#include <string>

#include "platform/render/RenderSystem.h"

namespace engine::render {

class GLRenderer : public RenderSystem {
  public:
    // None (with the reason in `error`) when no context can be made.
    static std::shared_ptr<GLRenderer> Create(Engine& engine, const RendererOptions& options,
                                              std::string& error);
    GLRenderer(Engine& engine, const RendererOptions& options);
    ~GLRenderer() override;

    const char* name() const override { return "OpenGL"; }
    bool hasGpu() const override { return true; }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void Finish() override;
    // "llvmpipe (LLVM ...), 4.5 (Core Profile) Mesa ..."
    const std::string& deviceDescription() const;
    // Lets the screen sleep (or not) while the game window is shown.
    void SetSleepAllowed(bool allowed);

  protected:
    void RenderFrame(const std::vector<Camera*>& cameras) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
