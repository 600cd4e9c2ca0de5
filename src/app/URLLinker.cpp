/*
 * Receives "OpenLink" messages and hands their text to the platform to open; an argument that is
 * not a std::string is logged and dropped.
 */
#include "app/URLLinker.h"

#include "platform/core/Log.h"
#include "platform/system/Application.h"

void URLLinker::Awake() {
    RegisterMessage("OpenLink", [this](const std::any& a) {
        if (const auto* s = std::any_cast<std::string>(&a))
            OpenLink(*s);
        else
            engine::Log::Warning("URLLinker.OpenLink needs the link as a text argument");
    });
}

void URLLinker::OpenLink(const std::string& url) {
    engine::Application::OpenURL(url);
}
