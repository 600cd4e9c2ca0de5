/*
 * Carries a scene change across the preloader. LoadScene leaves the target index in the shared
 * Storage and loads the PRELOADER scene; the Start of a SceneLoader there picks it up and
 * LoadPending runs the real load, which CurrentLoad exposes until it is done. Direct loads leave
 * the Storage alone.
 */
#include "app/SceneLoader.h"

namespace Rk {
namespace {
std::shared_ptr<SceneLoader::Storage>& Shared() {
    static std::shared_ptr<SceneLoader::Storage> storage;
    return storage;
}
// Weak, so this record does not keep a finished operation alive.
std::weak_ptr<engine::AsyncOperation>& Current() {
    static std::weak_ptr<engine::AsyncOperation> op;
    return op;
}
}  // namespace

std::shared_ptr<engine::AsyncOperation> SceneLoader::CurrentLoad() {
    auto op = Current().lock();
    return op && !op->isDone ? op : nullptr;
}

std::shared_ptr<SceneLoader::Storage> SceneLoader::Storage::Instance() {
    auto& s = Shared();
    if (!s) s = std::make_shared<Storage>();
    return s;
}

void SceneLoader::Storage::clear() { Shared() = std::make_shared<Storage>(); }

void SceneLoader::LoadScene(RkScene scene, bool usePreloader, bool async) {
    LoadScene(static_cast<int>(scene), usePreloader, async);
}

void SceneLoader::LoadScene(int buildSceneIndex, bool usePreloader, bool async) {
    auto& scenes = engine::Engine::Get().scenes();
    if (usePreloader) {
        auto storage = Storage::Instance();
        storage->sceneIndex = buildSceneIndex;
        storage->loadScene = true;
        // The preloader itself always loads asynchronously.
        scenes.LoadSceneAsync(static_cast<int>(RkScene::PRELOADER));
    } else if (async) {
        scenes.LoadSceneAsync(buildSceneIndex);
    } else {
        scenes.LoadScene(buildSceneIndex);
    }
}

void SceneLoader::Start() {
    storage = Storage::Instance();
    // Without a pending request the component does nothing.
    if (!storage->loadScene) return;
    StartRoutine(LoadPending());
}

engine::Routine SceneLoader::LoadPending() {
    // Takes the request off before loading, so that a later SceneLoader does not repeat it. The
    // member `storage` still holds the old object, so sceneIndex stays readable below.
    Storage::clear();
    auto op = engine().scenes().LoadSceneAsync(storage->sceneIndex);
    Current() = op;
    while (op && !op->isDone) co_await engine::NextFrame{};
}

}  // namespace Rk
