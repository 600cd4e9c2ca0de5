#pragma once

namespace engine::render {

// Registers the render components (Camera, Light, MeshFilter, MeshRenderer, TextMesh,
// SceneRenderSettings) with the reflection registry.
void RegisterRenderTypes();

}  // namespace engine::render
