#pragma once
// A level button's lock: a button marked `isLocked` stays locked until the level named
// `openingLevelName` has been completed (the stored integer openingLevelName + "Complete" is 1).
// A locked button shows its children named "Lock" and cannot be pressed.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Level : public engine::Behaviour {
  public:
    std::string levelName;
    bool isLocked = false;
    std::string openingLevelName;

    static void Reflect(engine::TypeBuilder<Level>& t) {
        t.Field("levelName", &Level::levelName)
            .Field("isLocked", &Level::isLocked)
            .Field("openingLevelName", &Level::openingLevelName);
    }

    void Start() override;
};
