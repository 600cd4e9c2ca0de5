/*
 * Binds the touch-input component classes to the names documents know them by, in one call. Each
 * string is a lookup key, so renaming one would cut off documents that still use the old name.
 */
#include "input/RegisterMobile.h"

#include "input/ArrowsInput.h"
#include "input/InputContainer.h"
#include "input/InputManager.h"
#include "input/InputTypeLabel.h"
#include "input/RadioButton.h"
#include "input/RadioGroup.h"
#include "input/VehicleMobileInput.h"
#include "platform/core/Reflection.h"

void RegisterInputMobileTypes() {
    engine::RegisterType<VehicleMobileInput>("VehicleMobileInput");
    engine::RegisterType<ArrowsInput>("ArrowsInput");
    engine::RegisterType<InputContainer>("InputContainer");
    engine::RegisterType<InputManager>("InputManager");
    engine::RegisterType<RadioGroup>("RadioGroup");
    engine::RegisterType<RadioButton>("RadioButton");
    engine::RegisterType<InputTypeLabel>("InputTypeLabel");
}
