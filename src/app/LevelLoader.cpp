/*
 * Loads one scene at start; a stored name replaces levelName, even when empty.
 */
#include "app/LevelLoader.h"

#include "app/Constants.h"
#include "platform/core/Prefs.h"

void LevelLoader::Start() {
    if (readLevelFromPrefs) levelName = engine::Prefs::GetString(Constants::SCENE_TO_LOAD_PREF, "");
    engine().scenes().LoadScene(levelName);
}
