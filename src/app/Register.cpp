/*
 * Ties the app's component classes to the text names that documents use for them. The strings are
 * independent of the C++ identifiers: a renamed class can keep its string, while a changed string
 * cuts off documents that still use the old one.
 */
#include "app/Register.h"

#include "app/BuildBehaviour.h"
#include "app/Level.h"
#include "app/LevelLoader.h"
#include "app/LockScreenController.h"
#include "app/MainMenuController.h"
#include "app/Patches.h"
#include "app/ProfileCatalogue.h"
#include "app/SceneLinks.h"
#include "app/SelectLevelController.h"
#include "app/SceneLoader.h"

void RegisterAppTypes() {
    engine::RegisterType<ProfileCatalogue>("ProfileCatalogue");
    engine::RegisterType<SelectLevelController>("SelectLevelController");
    engine::RegisterType<LevelLoader>("LevelLoader");
    // The registered name leaves out the Rk namespace.
    engine::RegisterType<Rk::SceneLoader>("SceneLoader");
    engine::RegisterType<SceneLinks>("SceneLinks");
    engine::RegisterType<MainMenuController>("MainMenuController");
    engine::RegisterType<BuildBehaviour>("BuildBehaviour");
    engine::RegisterType<Patches>("Patches");
    engine::RegisterType<LockScreenController>("LockScreenController");
    engine::RegisterType<Level>("Level");
}
