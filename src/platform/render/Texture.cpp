/*
 * Creates textures from CPU pixels and queues any GL handle for later deletion when the texture
 * dies.
 */
#include "platform/render/Texture.h"

namespace engine::render {

Texture::~Texture() {
    if (glHandle) GpuGarbage::Push(GpuGarbage::Kind::Texture, glHandle);
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, std::vector<uint8_t> rgba,
                                           std::string name) {
    auto t = std::make_shared<Texture>();
    t->width_ = width;
    t->height_ = height;
    // Short data is padded with 255 and long data cut, so empty input gives opaque white.
    rgba.resize(static_cast<size_t>(width) * height * 4, 255);
    t->pixels_ = std::move(rgba);
    t->name_ = std::move(name);
    return t;
}

}  // namespace engine::render
