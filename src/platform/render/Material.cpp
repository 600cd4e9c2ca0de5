/*
 * Keeps a material's properties in small name-value lists and turns materials and textures into
 * and out of JSON and image files. Setters search a list by name, add the entry when it is new and
 * bump version_. Scene fields enter through the FieldTraits at the end, which hand a path to
 * LoadTextureAsset or LoadMaterialAsset; these register the loaders on the current engine and then
 * ask its Resources for the asset. The loaders decode an image or parse material JSON, and
 * Material::FromJson loads the textures it names by the same route.
 */
#include "platform/render/Material.h"

#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/AssetFile.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Log.h"

namespace engine::render {

Material::Material(std::string shader, std::string name_) : name(std::move(name_)) {
    SetShader(std::move(shader));
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    // Lighting and blending follow from the name alone. "Standard" must be a prefix, and
    // "Additive" is tested before "Transparent", so a name with both is additive.
    // "Standard/Transparent" gives lit and Alpha; "Skybox/Procedural" gives unlit and Opaque.
    lit_ = shader_.rfind("Standard", 0) == 0;
    if (shader_.find("Additive") != std::string::npos)
        blend_ = BlendMode::Additive;
    else if (shader_.find("Transparent") != std::string::npos || shader_ == "Text")
        blend_ = BlendMode::Alpha;
    else
        blend_ = BlendMode::Opaque;
    ++version_;
}

void Material::SetColor(const std::string& property, const Color& value) {
    // Counts as a change even when the new value equals the old one.
    ++version_;
    for (auto& [n, c] : colors_)
        if (n == property) {
            c = value;
            return;
        }
    colors_.emplace_back(property, value);
}

Color Material::GetColor(const std::string& property) const {
    for (auto& [n, c] : colors_)
        if (n == property) return c;
    return property == "_Color" ? Color(1.f) : Color(0, 0, 0, 1);
}

bool Material::HasColor(const std::string& property) const {
    for (auto& [n, c] : colors_)
        if (n == property) return true;
    return false;
}

void Material::SetFloat(const std::string& property, float value) {
    ++version_;
    for (auto& [n, v] : floats_)
        if (n == property) {
            v = value;
            return;
        }
    floats_.emplace_back(property, value);
}

float Material::GetFloat(const std::string& property, float fallback) const {
    for (auto& [n, v] : floats_)
        if (n == property) return v;
    return fallback;
}

bool Material::HasFloat(const std::string& property) const {
    for (auto& [n, v] : floats_)
        if (n == property) return true;
    return false;
}

// The pointer goes into textures_, so it holds only until Tex adds another slot.
Material::TexSlot* Material::FindTex(const std::string& property) {
    for (auto& t : textures_)
        if (t.name == property) return &t;
    return nullptr;
}
const Material::TexSlot* Material::FindTex(const std::string& property) const {
    for (auto& t : textures_)
        if (t.name == property) return &t;
    return nullptr;
}
// Finds or adds the slot for a write. The version is bumped here, before the caller writes, so
// getters use FindTex instead. A slot first made by an offset or a scale has no texture yet, and
// its other values are offset 0 and scale 1.
Material::TexSlot& Material::Tex(const std::string& property) {
    ++version_;
    if (TexSlot* t = FindTex(property)) return *t;
    textures_.push_back({property, nullptr, Vector2(0.f), Vector2(1.f)});
    return textures_.back();
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    Tex(property).texture = std::move(texture);
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    const TexSlot* t = FindTex(property);
    return t ? t->texture : nullptr;
}
void Material::SetTextureOffset(const std::string& property, const Vector2& offset) {
    Tex(property).offset = offset;
}
Vector2 Material::GetTextureOffset(const std::string& property) const {
    const TexSlot* t = FindTex(property);
    return t ? t->offset : Vector2(0.f);
}
void Material::SetTextureScale(const std::string& property, const Vector2& scale) {
    Tex(property).scale = scale;
}
Vector2 Material::GetTextureScale(const std::string& property) const {
    const TexSlot* t = FindTex(property);
    return t ? t->scale : Vector2(1.f);
}

// The copy has its own property lists but points to the same Texture objects: a later SetColor
// stays private to it, while an edit to a texture's contents shows in both materials.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->version_ = 1;
    return m;
}

namespace {

// Needs room for maxCount floats in out, and sets count only on success. A bad element leaves the
// earlier ones written: [0.5, "x", 1] puts 0.5 in out[0] and returns false, so callers use out
// only after true.
bool ReadNumbers(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    count = j.size();
    return true;
}

}  // namespace

std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& where) {
    if (!j.is_object()) {
        Log::Error(where + ": a material must be an object");
        return nullptr;
    }
    std::string shader = "Standard";
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            shader = it->get<std::string>();
        else
            Log::Error(where + ": material \"shader\" must be a string");
    }
    // The shader is settled before the loop because the constructor derives blending and lighting
    // from it. A shader value of the wrong type leaves "Standard" in place.
    auto m = std::make_shared<Material>(shader);
    if (auto it = j.find("name"); it != j.end() && it->is_string()) m->name = it->get<std::string>();
    // The JSON type picks the kind of property: a number is a float, an array of 3 or 4 numbers a
    // colour, a string a texture path, and an object with "texture" a full slot. A bad entry is
    // logged and the loop goes on.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "shader" || key == "name") continue;
        const Json& v = it.value();
        if (v.is_number()) {
            m->SetFloat(key, v.get<float>());
            continue;
        }
        float c[4] = {1, 1, 1, 1};
        size_t n = 0;
        if (v.is_array() && ReadNumbers(v, c, 3, 4, n)) {
            // Three numbers mean opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
            m->SetColor(key, Color(c[0], c[1], c[2], n == 4 ? c[3] : 1.f));
            continue;
        }
        if (v.is_string()) {
            if (auto t = LoadTextureAsset(v.get<std::string>()))
                m->SetTexture(key, t);
            else
                Log::Error(where + ": texture not found for " + key + ": " + v.get<std::string>());
            continue;
        }
        if (v.is_object() && v.contains("texture")) {
            const Json& tj = v["texture"];
            std::shared_ptr<Texture> t = tj.is_string() ? LoadTextureAsset(tj.get<std::string>()) : nullptr;
            if (!t) Log::Error(where + ": texture not found for " + key);
            // Set even when t is null, so the slot keeps its offset and scale. The plain string
            // form above leaves the property unset when loading fails.
            m->SetTexture(key, t);
            float o[2] = {0, 0};
            if (v.contains("offset") && ReadNumbers(v["offset"], o, 2, 2, n))
                m->SetTextureOffset(key, {o[0], o[1]});
            float s[2] = {1, 1};
            if (v.contains("scale") && ReadNumbers(v["scale"], s, 2, 2, n))
                m->SetTextureScale(key, {s[0], s[1]});
            continue;
        }
        Log::Error(where + ": bad material property " + key);
    }
    return m;
}

Json Material::ToJson() const {
    Json j = Json::object();
    j["shader"] = shader_;
    if (!name.empty()) j["name"] = name;
    for (auto& [n, c] : colors_) j[n] = Json::array({c.r, c.g, c.b, c.a});
    for (auto& [n, v] : floats_) j[n] = v;
    for (auto& t : textures_) {
        Json tj = Json::object();
        // A slot without a texture is written with null, which keeps its offset and scale in the
        // output.
        tj["texture"] = t.texture ? Json(t.texture->name()) : Json(nullptr);
        tj["offset"] = Json::array({t.offset.x, t.offset.y});
        tj["scale"] = Json::array({t.scale.x, t.scale.y});
        j[t.name] = tj;
    }
    return j;
}

namespace {

std::shared_ptr<Texture> DecodeImageFile(const std::string& file, const std::string& name) {
    std::string bytes, problem;
    if (!ReadFileChecked(file, 64u << 20, bytes, problem) || bytes.empty()) {
        Log::Error("Texture: " + file + " " + (problem.empty() ? "is empty" : problem));
        return nullptr;
    }
    int w = 0, h = 0, comp = 0;
    // The last argument asks for four channels whatever the file holds, so the pixel data is w * h
    // * 4 bytes; comp only reports the file's own channel count.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!px) {
        Log::Error("Texture: cannot decode " + file + ": " + stbi_failure_reason());
        return nullptr;
    }
    // Checked before the copy below, which at the largest accepted size of 8192 x 8192 takes
    // 268,435,456 bytes. stb_image owns px, so this exit has to free it too.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        stbi_image_free(px);
        Log::Error("Texture: bad size in " + file);
        return nullptr;
    }
    // The cast makes the whole product size_t rather than int. The vector holds its own copy, so
    // px can be freed right after.
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return Texture::FromRGBA(w, h, std::move(rgba), name);
}

std::shared_ptr<Material> ReadMaterialFile(const std::string& file, const std::string& name) {
    std::error_code ec;
    // A missing file gives null without a log line, because the material loader probes two file
    // names and the first may well not exist.
    if (!std::filesystem::exists(file, ec)) return nullptr;
    Json j;
    if (!ReadContentFile(file, "Material " + file, j)) return nullptr;
    auto m = Material::FromJson(j, file);
    // A material without a name of its own takes the path it was asked for.
    if (m && m->name.empty()) m->name = name;
    return m;
}

// Makes sure the current engine knows how to load render assets (cheap; done on every load so a
// fresh engine never misses the loaders).
Resources* PrepareResources() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    Resources& r = e->resources();
    r.RegisterLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
        // "textures/ui/wheel" finds textures/ui/wheel.png.
        std::error_code ec;
        // An existing file with the exact path wins over the one with ".png" added. The texture is
        // named by the path as requested, without the added extension. When neither file exists,
        // the last line tries the plain path and logs the failure.
        if (!std::filesystem::is_regular_file(path, ec) && std::filesystem::is_regular_file(path + ".png", ec))
            return DecodeImageFile(path + ".png", path);
        return DecodeImageFile(path, path);
    });
    r.RegisterLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        auto m = ReadMaterialFile(path, path);
        // "materials/Street" is tried as it stands first, then as "materials/Street.json"; the
        // name stays "materials/Street" in both cases.
        if (!m) m = ReadMaterialFile(path + ".json", path);
        return m;
    });
    return &r;
}

}  // namespace

std::shared_ptr<Texture> LoadTextureAsset(const std::string& path) {
    // Any ".." in the path is refused, even inside a file name such as "a..b.png". The result is
    // null with nothing logged here.
    if (path.empty() || path.find("..") != std::string::npos) return nullptr;
    Resources* r = PrepareResources();
    // Without an engine there is no Resources to ask, so each call decodes the file again and
    // returns a separate texture, and ".png" is not added.
    if (!r) return DecodeImageFile(path, path);
    return r->LoadAsset<Texture>(path);
}

std::shared_ptr<Material> LoadMaterialAsset(const std::string& path) {
    if (path.empty() || path.find("..") != std::string::npos) return nullptr;
    Resources* r = PrepareResources();
    // Unlike textures, materials cannot be loaded without a current engine.
    if (!r) return nullptr;
    return r->LoadAsset<Material>(path);
}

}  // namespace engine::render

namespace engine {

// The material is written out in full even if it came from a path, so reading the result back
// makes a separate material instead of the shared one.
Json FieldTraits<std::shared_ptr<render::Material>>::ToJson(const std::shared_ptr<render::Material>& m) {
    if (!m) return nullptr;
    return m->ToJson();
}

// Null clears the field, a string loads the shared material, and other values go to
// Material::FromJson, which rejects what is not an object. On failure m keeps its old value.
bool FieldTraits<std::shared_ptr<render::Material>>::FromJson(const Json& j,
                                                              std::shared_ptr<render::Material>& m,
                                                              const ObjectMap&) {
    if (j.is_null()) {
        m.reset();
        return true;
    }
    if (j.is_string()) {
        auto loaded = render::LoadMaterialAsset(j.get<std::string>());
        if (!loaded) return false;
        m = std::move(loaded);
        return true;
    }
    auto made = render::Material::FromJson(j, "material");
    if (!made) return false;
    m = std::move(made);
    return true;
}

Json FieldTraits<std::shared_ptr<render::Texture>>::ToJson(const std::shared_ptr<render::Texture>& t) {
    if (!t) return nullptr;
    // Only the name is stored, so it must be a path LoadTextureAsset can find for the field to be
    // read back.
    return t->name();
}

bool FieldTraits<std::shared_ptr<render::Texture>>::FromJson(const Json& j,
                                                             std::shared_ptr<render::Texture>& t,
                                                             const ObjectMap&) {
    if (j.is_null()) {
        t.reset();
        return true;
    }
    if (!j.is_string()) return false;
    auto loaded = render::LoadTextureAsset(j.get<std::string>());
    // As with materials, a failed load leaves the old texture in t.
    if (!loaded) return false;
    t = std::move(loaded);
    return true;
}

}  // namespace engine
