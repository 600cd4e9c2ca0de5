#pragma once
// A headless engine with input and UI, a screen-space canvas, and helpers to inject pointer input.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;
using engine::input::InputEvent;

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        input = std::make_shared<input::InputSystem>(engine);
        engine.RegisterSubsystem(input);
        ui = std::make_shared<UiSystem>(engine);
        engine.RegisterSubsystem(ui);
        ui->SetScreenSize({1280, 720});
        canvasObject = engine.CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // An element under `parent` (the canvas by default), centred at `pos` (canvas units from the
    // parent's centre) with `size`.
    GameObject* Element(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = engine.CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->UpdateLayout();
        return go;
    }
    Image* ImageElement(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        return Element(name, pos, size, parent)->AddComponent<Image>();
    }

    void Frame() { engine.Step(1.0 / 60.0); }
    // Screen pixel (y up) of a canvas point given from the screen centre.
    static Vector2 Screen(Vector2 fromCentre) { return Vector2(640, 360) + fromCentre; }

    void MouseDown(Vector2 p) {
        input->Inject(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
        Frame();
    }
    void MouseMove(Vector2 p) {
        input->Inject(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
        Frame();
    }
    void MouseUp(Vector2 p) {
        input->Inject(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
        Frame();
    }
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }

    Engine engine;
    std::shared_ptr<input::InputSystem> input;
    std::shared_ptr<UiSystem> ui;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
