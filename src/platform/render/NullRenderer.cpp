/*
 * Culls the frame for each camera without drawing; a renderer seen by two cameras counts twice in
 * visibleRenderers.
 */
#include "platform/render/NullRenderer.h"

#include "platform/render/Camera.h"

namespace engine::render {

void NullRenderer::RenderFrame(const std::vector<Camera*>& cameras) {
    for (Camera* cam : cameras) {
        Cull(*cam, cam->projectionMatrix() * cam->worldToCameraMatrix(), visible_);
        stats_.visibleRenderers += static_cast<int>(visible_.size());
    }
}

}  // namespace engine::render
