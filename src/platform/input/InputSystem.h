#pragma once
// The input package plugged into the engine. Each frame (OnInput, before Update) it starts a new
// input frame and applies, in order: events queued by tests or the app (Inject), events of the input
// script that are due, and SDL's events when a window exists. On a desktop the device tilt is
// emulated from the arrow keys / A and D and the gamepad's left stick until a real sensor reports.
//
// Game code reads the state through InputSystem::Of(engine) (never none: without the subsystem a
// shared idle state is returned).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace engine::input {

struct InputOptions {
    bool pollSdl = true;      // read SDL's event queue when SDL video is initialised
    bool emulateTilt = true;  // tilt from keys / gamepad while no sensor reported
    float tiltMax = 0.6f;     // g at full emulated tilt
    float tiltSpeed = 2.5f;   // g per second the emulated tilt moves
};

class InputSystem : public Subsystem {
  public:
    explicit InputSystem(Engine& engine, InputOptions options = {});
    ~InputSystem() override;

    // The state game code reads; a shared idle state when the engine has no input subsystem.
    static const Input& Of(Engine& engine);
    static InputSystem* Find(Engine& engine) { return engine.GetSubsystem<InputSystem>(); }

    // A screen over the whole game (a full-screen advert) owns the Back key while it is open: the
    // game's own back handling asks ModalOpen and leaves the key alone. Open and close pair up.
    static void OpenModal(Engine& engine);
    static void CloseModal(Engine& engine);
    static bool ModalOpen(Engine& engine);

    Input& state() { return state_; }
    const Input& state() const { return state_; }

    // Queues an event for the next OnInput (tests, the app, other devices).
    void Inject(const InputEvent& e) { queue_.push_back(e); }
    // Plays a script; replaces any previous one.
    void SetScript(InputScript script) { script_ = std::move(script); }
    bool LoadScript(const std::string& path);
    const InputScript* script() const { return script_ ? &*script_ : nullptr; }

    void SetScreenSize(float width, float height) { state_.SetScreenSize({width, height}); }

    void OnInput() override;
    void OnSceneUnloading() override {}
    int order() const override { return -100; }

  private:
    int modal_ = 0;
    void PollSdl();
    void EmulateTilt(float dt);
    void Dispatch(const InputEvent& e);

    Engine& engine_;
    InputOptions options_;
    Input state_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> scratch_;
    std::optional<InputScript> script_;
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
};

}  // namespace engine::input
