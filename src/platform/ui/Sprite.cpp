/*
 * Creates sprites from textures and converts them to and from JSON. The sprite's name doubles as
 * the texture path: ToJson writes it and FromJson loads from it, so a sprite named otherwise will
 * not load back.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Material.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<render::Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace engine::ui

namespace engine {

Json FieldTraits<std::shared_ptr<ui::Sprite>>::ToJson(const std::shared_ptr<ui::Sprite>& s) {
    if (!s) return nullptr;
    // A sprite with the default uv is written as a plain string; other values need the object
    // form. FromJson accepts both.
    if (s->uv == Vector4(0.f, 0.f, 1.f, 1.f)) return s->name;
    return Json{{"texture", s->name}, {"uv", Json::array({s->uv.x, s->uv.y, s->uv.z, s->uv.w})}};
}

bool FieldTraits<std::shared_ptr<ui::Sprite>>::FromJson(const Json& j, std::shared_ptr<ui::Sprite>& s,
                                                        const ObjectMap& map) {
    // Null is a valid value meaning no sprite, so it clears s and succeeds. The failing paths
    // below leave s as it was.
    if (j.is_null()) {
        s.reset();
        return true;
    }
    std::string path;
    Vector4 uv(0.f, 0.f, 1.f, 1.f);
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("texture") && j["texture"].is_string()) {
        path = j["texture"].get<std::string>();
        if (j.contains("uv") && !FieldTraits<Vector4>::FromJson(j["uv"], uv, map)) return false;
    } else {
        return false;
    }
    // Through the renderer's loader, so that image files decode on any engine.
    std::shared_ptr<render::Texture> tex = render::LoadTextureAsset(path);
    if (!tex) {
        Log::Error("Sprite texture not found: " + path);
        return false;
    }
    auto out = ui::Sprite::FromTexture(std::move(tex), path);
    out->uv = uv;
    s = std::move(out);
    return true;
}

}  // namespace engine
