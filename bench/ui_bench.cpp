// UI cost per frame for a screen of 200 elements (150 images in nested panels, 50 texts): layout,
// drawing into the overlay, pointer routing, and a whole headless engine frame.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

// Member order matters: input and ui are built from engine, so engine must be declared, and thus
// constructed, before them.
struct Screen {
    Engine engine;
    std::shared_ptr<input::InputSystem> input = std::make_shared<input::InputSystem>(engine);
    std::shared_ptr<ui::UiSystem> ui = std::make_shared<ui::UiSystem>(engine);

    Screen() {
        engine.RegisterSubsystem(input);
        engine.RegisterSubsystem(ui);
        ui->SetScreenSize({1280, 720});
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        // Panels are centred at x = -540 to 540 in steps of 120, and their items at y = -270 to
        // 250 in steps of 40, inside the 600-high panel.
        int made = 0;
        for (int p = 0; p < 10; ++p) {  // 10 panels × (1 + 14 images) = 150 images
            GameObject* panel = Element(canvas, {-540.f + 120 * p, 0}, {110, 600});
            panel->AddComponent<ui::Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.8f);
            ++made;
            for (int i = 0; i < 14; ++i) {
                GameObject* item = Element(panel, {0, -270.f + 40 * i}, {100, 36});
                item->AddComponent<ui::Image>();
                // Items 0, 3, 6, 9 and 12 get a button, so five per panel and 50 on the screen.
                if (i % 3 == 0) item->AddComponent<ui::Button>();
                ++made;
            }
        }
        for (int t = 0; t < 50; ++t, ++made) {  // 50 labels
            GameObject* label = Element(canvas, {-600.f + 24 * t, 330}, {200, 30});
            auto* text = label->AddComponent<ui::Text>();
            text->text = "Speed 123 km/h";
            text->fontSize = 18;
        }
        // Uses the count so that the compiler cannot drop it; made ends at 200.
        benchmark::DoNotOptimize(made);
        // One frame runs during set-up, so first-frame work stays out of the timed loops.
        engine.Step(1.0 / 60);
    }
    GameObject* Element(GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = engine.CreateGameObject("e", &parent->transform());
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
};

void BM_UiFrameLayout(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.ui->Layout();
}
BENCHMARK(BM_UiFrameLayout);

void BM_UiFrameDraw(benchmark::State& state) {
    Screen s;
    render::Overlay2D overlay;
    for (auto _ : state) {
        // Without this the quads of earlier iterations would pile up, and both the timing and the
        // counter would drift.
        overlay.Clear();
        s.ui->Draw(overlay);
        benchmark::DoNotOptimize(overlay.quads().data());
    }
    // Read after the loop, so it is the quad count of the last drawn frame alone.
    state.counters["quads"] = static_cast<double>(overlay.quads().size());
}
BENCHMARK(BM_UiFrameDraw);

void BM_UiFramePointer(benchmark::State& state) {
    Screen s;
    float x = 100;
    for (auto _ : state) {
        // Sweeps the pointer in steps of 7 from 107 to 1206, then back to 100, so it crosses
        // different elements instead of resting on one.
        x = x > 1200 ? 100 : x + 7;
        s.input->Inject(input::InputEvent::Pointer(input::InputEvent::Type::PointerMove, {x, 360}));
        // Input goes before ui, the order in which the constructor registered them.
        s.input->OnInput();
        s.ui->OnInput();
    }
}
BENCHMARK(BM_UiFramePointer);

void BM_UiFrameWholeStep(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.engine.Step(1.0 / 60);
}
BENCHMARK(BM_UiFrameWholeStep);

}  // namespace
