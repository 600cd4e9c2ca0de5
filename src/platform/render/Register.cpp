/*
 * Registers six render component classes under string names; the template argument picks the class
 * and the string is its registered name, so a component added to this module needs its own line
 * here.
 */
#include "platform/render/Register.h"

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/TextMesh.h"

namespace engine::render {

void RegisterRenderTypes() {
    RegisterType<Camera>("Camera");
    RegisterType<Light>("Light");
    RegisterType<MeshFilter>("MeshFilter");
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<TextMesh>("TextMesh");
    RegisterType<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace engine::render
