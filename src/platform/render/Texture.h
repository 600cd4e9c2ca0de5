#pragma once
// A texture's pixels live on the CPU side; the OpenGL renderer uploads them lazily (and again when
// `version` changes), so the null renderer and tests can use textures too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GpuHandle.h"

namespace engine::render {

class Texture {
  public:
    static std::shared_ptr<Texture> FromRGBA(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() {
        ++version_;
        return pixels_;
    }
    uint64_t version() const { return version_; }
    const std::string& name() const { return name_; }

    ~Texture();

    // Sampling: clamp to the edge (atlases, UI pictures) instead of repeating.
    bool clamp = false;
    // Content drawn by the renderer itself (render textures): never uploaded from `pixels`.
    bool gpuOnly = false;

    // Renderer-private handle (0 until uploaded).
    GpuHandle<uint32_t> glHandle = 0;
    GpuStamp uploadedVersion = 0;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    std::string name_;
};

}  // namespace engine::render
