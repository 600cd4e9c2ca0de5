#include "app/Register.h"

#include "app/LevelLoader.h"
#include "app/SceneLinks.h"
#include "app/SelectLevelController.h"
#include "app/SceneLoader.h"

void RegisterAppTypes() {
    engine::RegisterType<SelectLevelController>("SelectLevelController");
    engine::RegisterType<LevelLoader>("LevelLoader");
    engine::RegisterType<Rk::SceneLoader>("SceneLoader");
    engine::RegisterType<SceneLinks>("SceneLinks");
}
