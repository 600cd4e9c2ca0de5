#pragma once

// Registers the engine's render components and the environment's look components (DayTimeCycle,
// LayerCullDistances, ReflectionManager, DynamicMaterial(s), DynamicShaderColors, MovingTexture,
// TVImageChanger) by their document names.
void RegisterEnvironmentRenderTypes();
