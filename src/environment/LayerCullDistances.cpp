/*
 * On waking, copies the camera's distances, overwrites those of the masked layers and hands the
 * list back.
 */
#include "environment/LayerCullDistances.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void LayerCullDistances::Awake() {
    cam = GetComponent<engine::render::Camera>();
    if (!cam) {
        engine::Log::Warning("LayerCullDistances on " + gameObject().name() + ": no camera on the object");
        return;
    }
    // Starting from the current values keeps the distance of each layer that no mask names.
    std::vector<float> distances = cam->layerCullDistances();
    for (const LayerDistance& ld : layerDistances)
        for (int j = 0; j < engine::render::Camera::kLayerCount; ++j)
            if (static_cast<unsigned>(ld.mask) & (1u << j)) distances[static_cast<size_t>(j)] = ld.distance;
    cam->SetLayerCullDistances(std::move(distances));
}
