#pragma once

// Registers the steering wheel, gestures, orbit and mirror cameras and the hands and shadows
// options by their document names.
void RegisterInputUiTypes();
