#pragma once

// Registers the scene-flow components (LevelLoader, SceneLoader) by their document names.
void RegisterAppTypes();
