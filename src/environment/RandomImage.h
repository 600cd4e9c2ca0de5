#pragma once
// Shows a random picture of `images` each time it is enabled.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

class RandomImage : public engine::Behaviour {
  public:
    std::vector<std::shared_ptr<engine::ui::Sprite>> images;
    engine::Ref<engine::ui::Image> image;

    static void Reflect(engine::TypeBuilder<RandomImage>& t) { t.Field("images", &RandomImage::images); }

    void OnEnable() override;
};
