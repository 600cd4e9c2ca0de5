#include "app/Register.h"

#include "app/LevelLoader.h"
#include "app/ProfileCatalogue.h"
#include "app/SceneLinks.h"
#include "app/SelectLevelController.h"
#include "app/SceneLoader.h"

void RegisterAppTypes() {
    engine::RegisterType<ProfileCatalogue>("ProfileCatalogue");
    engine::RegisterType<SelectLevelController>("SelectLevelController");
    engine::RegisterType<LevelLoader>("LevelLoader");
    engine::RegisterType<Rk::SceneLoader>("SceneLoader");
    engine::RegisterType<SceneLinks>("SceneLinks");
}
