/*
 * Fetches templates from the current engine's resources, joining folder and name with a slash, so
 * Cars::Load("a") asks for "Cars/a".
 */
#include "app/RkResources.h"

namespace Rk {

std::vector<engine::GameObject*> RkResources::GetAll(const std::string& folder) {
    return engine::Engine::Get().resources().LoadAll(folder);
}

engine::GameObject* RkResources::Cars::Load(const std::string& name) {
    return engine::Engine::Get().resources().Load(FOLDER + "/" + name);
}

engine::GameObject* RkResources::Locations::Load(const std::string& name) {
    return engine::Engine::Get().resources().Load(FOLDER + "/" + name);
}

}  // namespace Rk
