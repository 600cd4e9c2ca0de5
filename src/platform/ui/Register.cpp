/*
 * Ties each UI component class to the name it is registered under, in one function that has to run
 * before scenes using those names are loaded.
 */
#include "platform/ui/Register.h"

#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DefaultButton.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/FrameRateCounter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine::ui {

// The strings are part of the scene format: renaming one breaks the scenes that contain it.
void RegisterUiTypes() {
    RegisterType<RectTransform>("RectTransform");
    RegisterType<Canvas>("Canvas");
    RegisterType<CanvasGroup>("CanvasGroup");
    RegisterType<RectMask2D>("RectMask2D");
    RegisterType<Graphic>("Graphic");
    // The second type argument is the component's base class, and bases are listed ahead of the
    // types naming them.
    RegisterType<Image, Graphic>("Image");
    RegisterType<Text, Graphic>("Text");
    RegisterType<Selectable>("Selectable");
    RegisterType<Button, Selectable>("Button");
    RegisterType<Toggle, Selectable>("Toggle");
    RegisterType<ToggleGroup>("ToggleGroup");
    RegisterType<InputField, Selectable>("InputField");
    RegisterType<EventTrigger>("EventTrigger");
    RegisterType<FrameRateCounter>("FrameRateCounter");
    RegisterType<BackButton>("BackButton");
    RegisterType<DefaultButton>("DefaultButton");
}

}  // namespace engine::ui
