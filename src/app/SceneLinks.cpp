/*
 * Turns button messages into scene changes or a quit request, through handlers registered in
 * Awake.
 */
#include "app/SceneLinks.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SceneLinks::Awake() {
    RegisterMessage("OpenScene", [this](const std::any& arg) {
        const std::string* name = std::any_cast<std::string>(&arg);
        if (!name || name->empty()) {
            engine::Log::Error("OpenScene needs a scene name");
            return;
        }
        // Time scale outlives the call, so a scene opened from a paused one would otherwise start
        // frozen.
        engine().time().timeScale = 1.f;
        engine().scenes().LoadScene(*name);
    });
    RegisterMessage("QuitGame", [this](const std::any&) { engine().RequestQuit(); });
}
