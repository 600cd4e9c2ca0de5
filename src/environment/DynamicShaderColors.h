/*
 * Each list entry pairs a shader property name with an enabled and a disabled colour. Neither
 * colour is read from the material, so disabling sets the configured colour rather than restoring
 * an earlier one. The FieldTraits specialisation converts entries to and from JSON for the
 * reflected list.
 */
#pragma once
// Sets named colours of a renderer's own material instance: one set while enabled, another while
// disabled.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

struct DynamicShaderColor {
    std::string colorName = "_ShaderColorName";
    engine::Color enabled{1, 1, 1, 1};
    engine::Color disabled{0, 0, 0, 1};
};

template <>
struct engine::FieldTraits<DynamicShaderColor> {
    static Json ToJson(const DynamicShaderColor& c) {
        return Json{{"colorName", c.colorName},
                    {"enabled", FieldTraits<Color>::ToJson(c.enabled)},
                    {"disabled", FieldTraits<Color>::ToJson(c.disabled)}};
    }
    // Reads into a temporary, so a value of the wrong kind returns false without changing c.
    // Absent keys keep the struct's defaults: an object with only colorName gets white for enabled
    // and black for disabled.
    static bool FromJson(const Json& j, DynamicShaderColor& c, const ObjectMap& map) {
        if (!j.is_object()) return false;
        DynamicShaderColor out;
        if (auto it = j.find("colorName");
            it != j.end() && !FieldTraits<std::string>::FromJson(*it, out.colorName, map))
            return false;
        if (auto it = j.find("enabled");
            it != j.end() && !FieldTraits<Color>::FromJson(*it, out.enabled, map))
            return false;
        if (auto it = j.find("disabled");
            it != j.end() && !FieldTraits<Color>::FromJson(*it, out.disabled, map))
            return false;
        c = out;
        return true;
    }
    static void Copy(const DynamicShaderColor& s, DynamicShaderColor& d, const ObjectMap&) { d = s; }
};

class DynamicShaderColors : public engine::Behaviour {
  public:
    // Has to be assigned from outside, as the component does not look for a renderer on its own
    // object.
    engine::Ref<engine::render::MeshRenderer> renderer;
    std::vector<DynamicShaderColor> colors;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<DynamicShaderColors>& t) {
        t.Field("renderer", &DynamicShaderColors::renderer).Field("colors", &DynamicShaderColors::colors);
    }

  private:
    void Apply(bool on);
};
