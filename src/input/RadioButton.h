#pragma once
// One button of a RadioGroup (added by the group to each of its children). It takes its child's
// button and image when the child starts; a colour asked for before then is kept and shown then.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class RadioButton : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> image;

    void Paint(const engine::Color& color);

    void Start() override;

  private:
    std::optional<engine::Color> pending_;
};
