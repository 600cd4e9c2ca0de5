#pragma once

// Registers the logo faders, the quality label and the link opener (and the UI and audio packages'
// components they build on) by their document names.
void RegisterAppUiTypes();
