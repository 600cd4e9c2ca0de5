#include "content/GameSetup.h"

#include "app/Register.h"

namespace game {

void RegisterGameTypes() { RegisterAppTypes(); }

void ConfigureScenes(engine::Engine& engine) {
    engine.scenes().SetBuildList({
        {"Init", "scenes/Init.json"},
        {"Menu", "scenes/Menu.json"},
        {"Garage", "scenes/Garage.json"},
        {"Level_1", "scenes/Level_1.json"},
        {"Level_2", "scenes/Level_2.json"},
        {"Level_3", "scenes/Level_3.json"},
        {"Preview", "scenes/Preview.json"},
        {"SelectLevel", "scenes/SelectLevel.json"},
        {"Preloader", "scenes/Preloader.json"},
    });
}

}  // namespace game
