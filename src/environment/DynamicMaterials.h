/*
 * The entries hold both settings and run-time state. Only the material and the enabled colour pass
 * through JSON; the saved default colour and its flag are filled in by OnEnable and used by
 * OnDisable.
 */
#pragma once
// Sets the emission colour of shared materials while enabled and restores the colour they had
// before when disabled.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"

struct DynamicEmissionColor {
    engine::Color color{1.f};         // while enabled
    engine::Color defaultColor{0.f};  // captured from the material
    // Tells whether defaultColor holds a real value; until then OnDisable must not write it to the
    // material.
    bool captured = false;
};

struct DynamicMaterialEntry {
    std::shared_ptr<engine::render::Material> material;
    DynamicEmissionColor emissionColor;
};

template <>
struct engine::FieldTraits<DynamicMaterialEntry> {
    // Leaves out defaultColor and captured, since they describe a running component and are read
    // from the material again.
    static Json ToJson(const DynamicMaterialEntry& e) {
        return Json{{"material", FieldTraits<std::shared_ptr<render::Material>>::ToJson(e.material)},
                    {"emissionColor", Json{{"color", FieldTraits<Color>::ToJson(e.emissionColor.color)}}}};
    }
    // Builds the result in a temporary, so a failed read leaves e untouched. Missing keys keep
    // their defaults, and a successful read also resets captured to false.
    static bool FromJson(const Json& j, DynamicMaterialEntry& e, const ObjectMap& map) {
        if (!j.is_object()) return false;
        DynamicMaterialEntry out;
        if (auto it = j.find("material"); it != j.end())
            if (!FieldTraits<std::shared_ptr<render::Material>>::FromJson(*it, out.material, map))
                return false;
        if (auto it = j.find("emissionColor"); it != j.end()) {
            if (!it->is_object()) return false;
            if (auto c = it->find("color"); c != it->end())
                if (!FieldTraits<Color>::FromJson(*c, out.emissionColor.color, map)) return false;
        }
        e = out;
        return true;
    }
    // Copies the whole entry, including captured and defaultColor, and both entries then share one
    // material.
    static void Copy(const DynamicMaterialEntry& s, DynamicMaterialEntry& d, const ObjectMap&) { d = s; }
};

class DynamicMaterials : public engine::Behaviour {
  public:
    std::vector<DynamicMaterialEntry> dynamicMaterials;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<DynamicMaterials>& t) {
        t.Field("dynamicMaterials", &DynamicMaterials::dynamicMaterials);
    }
};
