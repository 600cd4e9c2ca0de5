#pragma once
// A picture for images: a texture and the part of it to show (u0, v0, u1, v1; v pointing down).
// In scene files a sprite is written as a texture path ("textures/wheel") or as
// {"texture": "textures/atlas", "uv": [u0, v0, u1, v1]}; textures load through the engine's
// resources (LoadAsset<render::Texture>).

#include <memory>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

namespace engine::ui {

struct Sprite {
    std::shared_ptr<render::Texture> texture;
    Vector4 uv{0.f, 0.f, 1.f, 1.f};
    std::string name;  // the path it was loaded from, for saving

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<render::Texture> texture,
                                               std::string name = {});
};

}  // namespace engine::ui

namespace engine {

template <>
struct FieldTraits<std::shared_ptr<ui::Sprite>> {
    static Json ToJson(const std::shared_ptr<ui::Sprite>& s);
    static bool FromJson(const Json& j, std::shared_ptr<ui::Sprite>& s, const ObjectMap& map);
    static void Copy(const std::shared_ptr<ui::Sprite>& src, std::shared_ptr<ui::Sprite>& dst,
                     const ObjectMap&) {
        dst = src;
    }
};

}  // namespace engine
