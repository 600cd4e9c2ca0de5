#pragma once
// Wiring of the whole game: component types, the scene build list, content factories.

#include <string>

#include "platform/core/Engine.h"

namespace game {

// Registers every component type of the game by its document name (idempotent).
void RegisterGameTypes();

// The nine scenes of the build list, in build-index order, plus the scenes reachable only by name.
void ConfigureScenes(engine::Engine& engine);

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
