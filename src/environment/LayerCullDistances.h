/*
 * A list of mask and distance pairs is loaded through the FieldTraits below and applied in Awake.
 * Later edits to the list do not reach the camera by themselves.
 */
#pragma once
// Sets per-layer culling distances of the camera on its object when it wakes.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

struct LayerDistance {
    int mask = 0;  // layer mask
    float distance = 1000.f;
};

template <>
struct engine::FieldTraits<LayerDistance> {
    static Json ToJson(const LayerDistance& d) { return Json{{"mask", d.mask}, {"distance", d.distance}}; }
    // Fills a temporary first, so d changes only when the whole object is valid; missing keys
    // leave mask 0, which selects no layer, or distance 1000.
    static bool FromJson(const Json& j, LayerDistance& d, const ObjectMap&) {
        if (!j.is_object()) return false;
        LayerDistance out;
        if (auto it = j.find("mask"); it != j.end()) {
            if (!it->is_number_integer()) return false;
            // Reads through a wider type so that masks written as unsigned fit: 4294967295 becomes
            // -1, which has all bits set.
            out.mask = static_cast<int>(it->get<long long>());
        }
        if (auto it = j.find("distance"); it != j.end()) {
            if (!it->is_number()) return false;
            out.distance = it->get<float>();
        }
        d = out;
        return true;
    }
    static void Copy(const LayerDistance& s, LayerDistance& d, const ObjectMap&) { d = s; }
};

class LayerCullDistances : public engine::Behaviour {
  public:
    engine::Ref<engine::render::Camera> cam;
    std::vector<LayerDistance> layerDistances;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<LayerCullDistances>& t) {
        t.Field("layerDistances", &LayerCullDistances::layerDistances);
    }
};
