/*
 * Registers one handler for each configured name on waking; the main object is looked up when a
 * message arrives, so it may be created or replaced after that.
 */
#include "modes/MainRelay.h"

#include "app/Constants.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void MainRelay::Awake() {
    for (const std::string& name : messages) {
        RegisterMessage(name, [this, name](const std::any& arg) {
            engine::GameObject* main = engine().FindWithTag(Constants::MAIN_TAG);
            if (!main) {
                engine::Log::Warning("MainRelay: no object tagged MAIN for \"" + name + "\"");
                return;
            }
            main->SendMessage(name, arg);
        });
    }
}
