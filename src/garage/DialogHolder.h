#pragma once
// A garage dialog's picture of the colour it is about.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

class DialogHolder : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> image;

    static void Reflect(engine::TypeBuilder<DialogHolder>& t) { t.Field("image", &DialogHolder::image); }
};
