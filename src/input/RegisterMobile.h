#pragma once

// Registers the touch-input family (VehicleMobileInput, ArrowsInput, InputContainer, InputManager,
// RadioGroup, RadioButton) by their document names.
void RegisterInputMobileTypes();
