#pragma once

// Registers the UI and scene-object helpers and the music manager by their document names.
void RegisterEnvironmentUiTypes();
