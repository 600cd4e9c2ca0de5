#pragma once
// A headless free-ride level on a small lot (tests/fixtures/scenes/FreeRideLot.json): flat ground,
// a spawn point, a follow camera, the real main object with its driving screen (Hud/FreeRide), a
// gas station and one race gate. Helpers click the driving screen's controls where a player would
// and press keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/SceneTransaction.h"
#include "content/GameSetup.h"
#include "input/VehicleStandardInput.h"
#include "modes/GameController3.h"
#include "modes/GuiController3.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

class FreeRideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        SceneTransaction::Instance().Clear();
        game::GameOptions options;
        options.renderer = RendererOptions();
        const game::GameSubsystems game = game::InstallGame(e, options);
        renderer = game.renderer;
        input = game.input;
        ui = game.ui;
        e.scenes().AddExtraScene({"FreeRideLot", BOULEVARD_FIXTURES_DIR "/scenes/FreeRideLot.json"});
    }
    // Null (no pictures); a fixture that takes pictures asks for the off-screen renderer.
    virtual engine::render::RendererOptions RendererOptions() { return {}; }
    void TearDown() override {
        SceneTransaction::Instance().Clear();
        engine::Prefs::SetCurrent(nullptr);
    }

    // Loads the lot and runs its first frames; the controller has placed the car by then.
    void Load() {
        ASSERT_TRUE(e.scenes().LoadSceneNow("FreeRideLot"));
        Frames(3);
        Bind();
    }
    void Bind() {
        gc = e.FindObjectOfType<GameController3>();
        gui = e.FindObjectOfType<GuiController3>();
        ASSERT_TRUE(gc && gui);
        car = gc->GetPlayerCar() ? &gc->GetPlayerCar()->gameObject() : nullptr;
    }

    void Frames(int n) { e.RunFrames(n, 1.0 / 50); }
    void Seconds(float s) { Frames(static_cast<int>(s * 50 + 0.5f)); }
    // Runs frames until no scene load is waiting (the preloader loads the target a frame later).
    void UntilLoaded(int maxFrames = 20) {
        for (int i = 0; i < maxFrames && (e.scenes().loadPending() || i < 3); ++i) Frames(1);
    }

    void KeyEvent(engine::input::Key k, bool down) {
        engine::input::InputEvent ev;
        ev.type = down ? engine::input::InputEvent::Type::KeyDown : engine::input::InputEvent::Type::KeyUp;
        ev.key = k;
        input->Inject(ev);
    }
    void Tap(engine::input::Key k) {
        KeyEvent(k, true);
        Frames(1);
        KeyEvent(k, false);
        Frames(1);
    }

    // The screen point (pixels, y up) at the centre of a control of the driving screen.
    engine::Vector2 CentreOf(const std::string& controlName) {
        engine::GameObject* go = FindControl(controlName);
        if (!go) return {-1, -1};
        auto* rt = go->GetComponent<engine::ui::RectTransform>();
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    engine::GameObject* FindControl(const std::string& name) {
        for (engine::GameObject* go : e.AllObjects(true))
            if (!go->isTemplate() && go->name() == name && go->GetComponent<engine::ui::RectTransform>()) return go;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    void Press(const std::string& control) {
        const engine::Vector2 p = CentreOf(control);
        input->Inject(engine::input::InputEvent::Pointer(engine::input::InputEvent::Type::PointerDown, p));
        Frames(1);
    }
    void Release(const std::string& control) {
        const engine::Vector2 p = CentreOf(control);
        input->Inject(engine::input::InputEvent::Pointer(engine::input::InputEvent::Type::PointerUp, p));
        Frames(1);
    }
    void Click(const std::string& control) {
        Press(control);
        Release(control);
    }

    // Puts the player's car at `p` at rest (trigger volumes notice it in the next physics step).
    void Teleport(const engine::Vector3& p) {
        car->transform().SetPosition(p);
        if (auto* rb = car->GetComponent<engine::Rigidbody>()) {
            rb->SetVelocity(engine::Vector3(0.f));
            rb->SetAngularVelocity(engine::Vector3(0.f));
        }
    }

    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    engine::render::RenderSystem* renderer = nullptr;
    std::shared_ptr<engine::input::InputSystem> input;
    std::shared_ptr<engine::ui::UiSystem> ui;
    engine::ScopedLogCapture log;
    GameController3* gc = nullptr;
    GuiController3* gui = nullptr;
    engine::GameObject* car = nullptr;
};
