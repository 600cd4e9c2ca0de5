/*
 * Turns button messages into scene changes. Awake only registers the handlers; their work runs
 * when a message arrives.
 */
#include "app/SceneLinks.h"

#include <string>

#include "app/GameType.h"
#include "app/SceneTransaction.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SceneLinks::Awake() {
    RegisterMessage("OpenScene", [this](const std::any& arg) {
        const std::string* name = std::any_cast<std::string>(&arg);
        // The pointer form of any_cast gives null for an empty argument or another type, so a
        // const char* is refused too.
        if (!name || name->empty()) {
            engine::Log::Error("OpenScene needs a scene name");
            return;
        }
        // The time scale belongs to the engine, so a scene left while paused would hand its
        // stopped clock to the next.
        engine().time().timeScale = 1.f;
        engine().scenes().LoadScene(*name);
    });
    // "PlayFreeRide" with "online" or "offline": the free-ride city as that kind of play.
    RegisterMessage("PlayFreeRide", [this](const std::any& arg) {
        const std::string* how = std::any_cast<std::string>(&arg);
        // Anything but exactly "online", a missing argument included, means offline.
        const bool online = how && *how == "online";
        // Stored before the load, so that the new scene can read it as it starts.
        SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG,
                                         online ? GameType::MULTIPLAYER_FREE_RIDE : GameType::FREE_RIDE);
        engine().time().timeScale = 1.f;
        engine().scenes().LoadScene("Level_1");
    });
    RegisterMessage("QuitGame", [this](const std::any&) { engine().RequestQuit(); });
}
