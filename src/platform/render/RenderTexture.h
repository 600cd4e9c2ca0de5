#pragma once
// An off-screen colour + depth target a camera can draw into; its colour is a Texture that
// materials can show (mirrors, screens).

#include <memory>

#include "platform/render/GpuHandle.h"
#include "platform/render/Texture.h"

namespace engine::render {

class RenderTexture {
  public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Renderer-private.
    uint32_t glFbo = 0, glDepth = 0;

  private:
    int width_, height_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine::render
