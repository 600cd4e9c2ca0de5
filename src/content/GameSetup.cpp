#include "content/GameSetup.h"

#include "app/Register.h"
#include "profile/Register.h"
#include "content/CarFactory.h"
#include "platform/ai/Register.h"
#include "platform/physics/Register.h"
#include "platform/render/Register.h"
#include "platform/ui/Register.h"
#include "platform/vehicle/Register.h"

namespace game {

void RegisterGameTypes() {
    engine::render::RegisterRenderTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterVehiclePackageTypes();
    engine::RegisterAiTypes();
    engine::ui::RegisterUiTypes();
    RegisterProfileTypes();
    RegisterAppTypes();
}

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
    // Reachable by name only: development and showcase scenes.
    engine.scenes().AddExtraScene({"CarGallery", "scenes/CarGallery.json"});
    RegisterCarFactory(engine);
}

}  // namespace game
