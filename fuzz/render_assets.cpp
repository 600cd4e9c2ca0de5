// Feeds arbitrary bytes to the render decoders that read scene data: text for world labels (UTF-8),
// and as JSON: materials, primitive meshes, colour gradients and float curves. Decoders must log
// and return nothing (or a valid value), never crash; what they return must be usable.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Font.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine* engine = [] {
        engine::Log::SetStderrEnabled(false);
        return new engine::Engine();
    }();
    (void)engine;
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (char32_t c : engine::render::Font::DecodeUtf8(text))
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();

    const engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;

    if (auto m = engine::render::Material::FromJson(j, "fuzz")) {
        (void)m->ToJson();
        (void)m->Clone()->color();
    }
    std::string error;
    if (auto mesh = engine::render::Primitives::FromJson(j, error)) {
        for (uint32_t i : mesh->indices)
            if (i >= mesh->positions.size()) std::abort();
        if (mesh->normals.size() != mesh->positions.size()) std::abort();
    }
    engine::ObjectMap map;
    engine::render::Gradient g;
    if (engine::FieldTraits<engine::render::Gradient>::FromJson(j, g, map))
        for (float t : {-1.f, 0.f, 0.37f, 1.f, 2.f}) (void)g.Evaluate(t);
    engine::render::AnimationCurve c;
    if (engine::FieldTraits<engine::render::AnimationCurve>::FromJson(j, c, map))
        for (float t : {-1.f, 0.f, 0.37f, 1.f, 2.f}) (void)c.Evaluate(t);
    return 0;
}
