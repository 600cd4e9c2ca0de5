#pragma once
// A coloured rectangle, optionally showing a sprite, optionally filled only in part (bars, gauges).

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;      // 0: left / bottom, 1: right / top
    float fillAmount = 1.f;  // 0..1, used by Filled images
    bool preserveAspect = false;

    static void Reflect(TypeBuilder<Image>& t);

    void Draw(DrawContext& ctx) override;
    // The local rectangle actually covered (after fill and aspect) and its texture coordinates.
    void Geometry(Rect& r, Vector4& uv) const;
};

}  // namespace engine::ui
