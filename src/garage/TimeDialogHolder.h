#pragma once
// The time-lock dialog: the colour's picture, the time left and the colour it explains.

#include <optional>

#include "garage/AvailableColors.h"
#include "garage/DialogHolder.h"
#include "platform/ui/Text.h"

class TimeDialogHolder : public DialogHolder {
  public:
    engine::Ref<engine::ui::Text> timeRemainingText;
    // A copy of the colour entry whose lock the dialog explains; none until a locked colour is clicked.
    std::optional<AvailableColors::ColorState> colorState;

    static void Reflect(engine::TypeBuilder<TimeDialogHolder>& t) {
        t.Field("image", &TimeDialogHolder::image).Field("timeRemainingText", &TimeDialogHolder::timeRemainingText);
    }
};
