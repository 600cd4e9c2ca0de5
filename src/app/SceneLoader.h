#pragma once
// Scene changes by build index, optionally through the preloader scene, which then loads the real
// target asynchronously. The pending target waits in the process-wide Storage.

#include <memory>

#include "app/RkScene.h"
#include "platform/core/Engine.h"

namespace Rk {

class SceneLoader : public engine::Behaviour {
public:
    class Storage {
    public:
        int32_t sceneIndex = 0;
        bool loadScene = false;

        // The shared storage, created on first use; it lives for the whole process.
        static std::shared_ptr<Storage> Instance();
        // Replaces the shared storage with a fresh one; holders of the old one keep it.
        static void clear();
    };

    // The preloader's load of its target while it runs (none before and after), for a loading bar.
    static std::shared_ptr<engine::AsyncOperation> CurrentLoad();

    static void LoadScene(RkScene scene, bool usePreloader, bool async);
    static void LoadScene(int buildSceneIndex, bool usePreloader, bool async);

    void Start() override;

    std::shared_ptr<Storage> storage;

private:
    engine::Routine LoadPending();
};

}  // namespace Rk
