/*
 * Builds a 1x1 placeholder texture and hands leftover GL objects to GpuGarbage on destruction,
 * because GL deletes need a current context.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace engine::render {

// Sizes are clamped to 1..8192 per side, so a width of 0 becomes 1.
RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, 8192)), height_(std::clamp(height, 1, 8192)) {
    texture_ = Texture::FromRGBA(1, 1, {}, "render-texture");
    texture_->gpuOnly = true;
    texture_->clamp = true;
}

RenderTexture::~RenderTexture() {
    if (glFbo) GpuGarbage::Push(GpuGarbage::Kind::Framebuffer, glFbo);
    if (glDepth) GpuGarbage::Push(GpuGarbage::Kind::Renderbuffer, glDepth);
}

}  // namespace engine::render
