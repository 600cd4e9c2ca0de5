#pragma once

namespace engine::ui {

// Registers the UI components under their scene-file names ("Canvas", "Image", "Button", ...).
void RegisterUiTypes();

}  // namespace engine::ui
