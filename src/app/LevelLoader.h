#pragma once
// Loads a scene by name when its scene starts (optionally the name stored under "Level").

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

class LevelLoader : public engine::Behaviour {
public:
    bool readLevelFromPrefs = false;
    std::string levelName;

    static void Reflect(engine::TypeBuilder<LevelLoader>& t) {
        t.Field("readLevelFromPrefs", &LevelLoader::readLevelFromPrefs).Field("levelName", &LevelLoader::levelName);
    }

    void Start() override;
};
