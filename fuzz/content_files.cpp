// Feeds arbitrary bytes to the content reader the game loads scenes and templates with: parsed as a
// content document (depth checked first), then built three ways: as a scene file (builders and
// objects into the scene, then unloaded), as an object template, and as car data for the car
// factory. Everything must be logged and skipped, never crash, and leave no object behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/CarFactory.h"
#include "content/GameSetup.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/core/Prefs.h"
#include "platform/render/RenderSystem.h"

namespace {

engine::Engine& FuzzEngine() {
    static engine::Engine* e = [] {
        engine::Log::SetStderrEnabled(false);
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        auto* engine = new engine::Engine();
        engine::render::RenderSystem::Install(*engine, {});
        game::ConfigureScenes(*engine);
        engine->scenes().AddExtraScene({"FuzzEmpty", ""});
        return engine;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = FuzzEngine();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json doc;
    std::string problem;
    if (!engine::ParseContent(text, doc, problem)) {
        if (problem.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const engine::ContentReader reader(doc, "fuzz.json");

    // As a scene file.
    e.scenes().BuildFromJson(reader);
    e.Step(1.0 / 60);
    e.scenes().LoadSceneNow("FuzzEmpty");

    // As a template file of objects, and as a car's data.
    if (engine::GameObject* t = engine::BuildObject(e, reader)) {
        if (!t->isTemplate()) std::abort();
        e.DestroyImmediate(t);
    }
    if (doc.is_object() && doc.contains("factory"))
        if (engine::GameObject* car = game::BuildCarTemplate(e, "Fuzz", reader)) e.DestroyImmediate(car);
    return 0;
}
