#pragma once
// Wiring of the whole game: component types, the scene build list, content factories.

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace game {

// Registers every component type of the game by its document name (idempotent).
void RegisterGameTypes();

// The nine scenes of the build list, in build-index order, plus the scenes reachable only by name.
void ConfigureScenes(engine::Engine& engine);

// The engine's subsystems as the game runs with them — the renderer, input, the UI and sound —
// then the game's component types and scenes. The game itself, the tests that play its scenes and
// the benchmarks all start this way, so that what they run is what a player gets.
struct GameOptions {
    engine::render::RendererOptions renderer;  // the null renderer unless asked
    bool pollSdl = false;                      // read the window's keyboard, mouse and pads
    engine::Vector2 screenSize{1280.f, 720.f};  // the UI's and the input's screen
    engine::audio::AudioOptions audio = LoopbackAudio();

    static engine::audio::AudioOptions LoopbackAudio() {
        engine::audio::AudioOptions a;
        a.mode = engine::audio::AudioDeviceMode::Loopback;
        return a;
    }
};
struct GameSubsystems {
    engine::render::RenderSystem* renderer = nullptr;
    std::shared_ptr<engine::input::InputSystem> input;
    std::shared_ptr<engine::ui::UiSystem> ui;
};
GameSubsystems InstallGame(engine::Engine& engine, const GameOptions& options = {});

// Process-wide services that outlive scenes: the advertising service (house adverts, settings from
// `advertSettingsPath` or assets/ads/house_adverts.json), the main-thread dispatcher and the ads
// manager made from the template "Services/AdsManager". Call once, before the first scene loads.
struct ServiceOptions {
    std::string advertSettingsPath;  // empty: the asset folder's ads/house_adverts.json
    double fillRate = -1;            // >= 0 overrides the settings file
    double loadDelay = -1;           // >= 0 overrides the settings file
    std::string failure;             // none, init, load or show; empty keeps the settings file's
    bool engineClock = false;        // advert delays count in game time (headless fixed-step runs)
};
void InstallServices(engine::Engine& engine, const ServiceOptions& options = {});

// The frame-rate readout over every scene (F3 shows or hides it), shown from the start if `visible`.
engine::GameObject* AddFrameRateCounter(engine::Engine& engine, bool visible);

}  // namespace game
