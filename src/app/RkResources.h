#pragma once
// The resource folders of the game's templates. A car's position in Cars::GetAll() is its index
// everywhere in the game (profile arrays, garage, spawning).

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace Rk {

class RkResources {
public:
    static std::vector<engine::GameObject*> GetAll(const std::string& folder);

    class Cars {
    public:
        static inline const std::string FOLDER = "Cars";
        static std::vector<engine::GameObject*> GetAll() { return RkResources::GetAll(FOLDER); }
        static engine::GameObject* Load(const std::string& name);
    };

    class Locations {
    public:
        static inline const std::string FOLDER = "Locations";
        static std::vector<engine::GameObject*> GetAll() { return RkResources::GetAll(FOLDER); }
        static engine::GameObject* Load(const std::string& name);
    };
};

}  // namespace Rk
