#pragma once
// A button of the garage's colour panel: the colour's picture, its lock icon and the countdown
// text. The colour it stands for is an entry of a car's AvailableColors, held by the car and the
// entry's index so that the button never points into a car that is gone.

#include "garage/AvailableColors.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ColorButton : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::ui::Text> timeText;

    // The colour this button stands for; none until set, or once its car is destroyed.
    AvailableColors::ColorState* colorEntity() const;
    void SetColorEntity(AvailableColors* colors, int index);

    // Shows the lock icon exactly when `locked`.
    void SetLocked(bool locked);

    static void Reflect(engine::TypeBuilder<ColorButton>& t);

  private:
    engine::Ref<AvailableColors> colors_;
    int index_ = -1;
};
