#pragma once
// A material: a shader name plus named properties (colours, floats, textures with offset and scale).
// Renderers share materials; MeshRenderer::material() makes a per-renderer instance on first use.
//
// Shaders the renderer knows: "Standard" (lit), "Standard/Transparent", "Unlit",
// "Unlit/Transparent", "Unlit/Additive", "Text", "Skybox/Procedural". Properties it reads:
// _Color, _EmissionColor, _MainTex (+ offset/scale), _EmissionMap (masks the emission, same uvs),
// _Glossiness, _Metallic, _Cull (0 = two-sided),
// and for the sky _AtmosphereThickness, _SkyTint, _GroundColor, _Exposure, _SunSize.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

namespace engine::render {

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
  public:
    explicit Material(std::string shader = "Standard", std::string name = {});

    std::string name;

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);
    BlendMode blend() const { return blend_; }
    bool lit() const { return lit_; }

    // Colours.
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property) const;  // white for _Color, black otherwise, when unset
    bool HasColor(const std::string& property) const;
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    // Floats.
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.f) const;
    bool HasFloat(const std::string& property) const;

    // Textures with their offset and scale.
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale);
    Vector2 GetTextureScale(const std::string& property) const;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

    std::shared_ptr<Material> Clone() const;
    // Bumped on every change.
    uint64_t version() const { return version_; }

    // {"shader": "...", "name": "...", "_Color": [r,g,b,a], "_Glossiness": 0.5,
    //  "_MainTex": "textures/x.png" or {"texture": "...", "offset": [u,v], "scale": [u,v]}}
    // Unknown or bad values are logged and skipped.
    static std::shared_ptr<Material> FromJson(const Json& j, const std::string& where);
    Json ToJson() const;

  private:
    struct TexSlot {
        std::string name;
        std::shared_ptr<Texture> texture;
        Vector2 offset{0.f};
        Vector2 scale{1.f};
    };
    TexSlot* FindTex(const std::string& property);
    const TexSlot* FindTex(const std::string& property) const;
    TexSlot& Tex(const std::string& property);

    std::string shader_;
    BlendMode blend_ = BlendMode::Opaque;
    bool lit_ = true;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<TexSlot> textures_;
    uint64_t version_ = 1;
};

// Loads textures and materials by asset path for scene files: "textures/a.png" (PNG/JPEG through
// stb_image, cached), "materials/Street" (assets/materials/Street.json, cached, so every user of
// the path shares one material). Assets added in code under the same path win.
std::shared_ptr<Texture> LoadTextureAsset(const std::string& path);
std::shared_ptr<Material> LoadMaterialAsset(const std::string& path);

}  // namespace engine::render

namespace engine {

// Scene files name a shared material by path, or describe one inline.
template <>
struct FieldTraits<std::shared_ptr<render::Material>> {
    static Json ToJson(const std::shared_ptr<render::Material>& m);
    static bool FromJson(const Json& j, std::shared_ptr<render::Material>& m, const ObjectMap&);
    static void Copy(const std::shared_ptr<render::Material>& src, std::shared_ptr<render::Material>& dst,
                     const ObjectMap&) {
        dst = src;
    }
};

template <>
struct FieldTraits<std::shared_ptr<render::Texture>> {
    static Json ToJson(const std::shared_ptr<render::Texture>& t);
    static bool FromJson(const Json& j, std::shared_ptr<render::Texture>& t, const ObjectMap&);
    static void Copy(const std::shared_ptr<render::Texture>& src, std::shared_ptr<render::Texture>& dst,
                     const ObjectMap&) {
        dst = src;
    }
};

}  // namespace engine
