#pragma once
// The 2D layer drawn over the 3D view: the UI fills it each frame, the renderer draws it in order.
// Coordinates are screen pixels with the origin at the top-left corner.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine::render {

struct Quad2D {
    Vector2 min{0.f};                  // top-left corner, pixels
    Vector2 max{0.f};                  // bottom-right corner, pixels
    Color color{1.f};                  // multiplies the texture
    std::shared_ptr<Texture> texture;  // none: a plain colour
    Vector4 uv{0.f, 0.f, 1.f, 1.f};    // u0, v0, u1, v1
    float rotationDegrees = 0;         // about `pivot`, clockwise on screen
    Vector2 pivot{0.f};                // pixels
    bool hasClip = false;              // scissor rectangle (pixels), for masks and text fields
    Vector2 clipMin{0.f}, clipMax{0.f};
};

class Overlay2D {
  public:
    void Clear() { quads_.clear(); }
    void Add(const Quad2D& q) { quads_.push_back(q); }
    const std::vector<Quad2D>& quads() const { return quads_; }

  private:
    std::vector<Quad2D> quads_;
};

}  // namespace engine::render
