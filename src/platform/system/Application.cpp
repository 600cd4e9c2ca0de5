/*
 * Checks links and folders, hands accepted ones to a separate opener process, and holds a few
 * process-wide settings. OpenURL and OpenFolder take the same path: check the argument, then
 * either log it when headless or go through StartOpener, logging success only once that returns
 * true. Quit and the sleep policy act on whichever engine is current at the moment of the call.
 */
#include "platform/system/Application.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/RenderWorld.h"

namespace engine {

namespace {

bool g_headless = false;
std::string g_dataPath;
int g_sleepTimeout = Application::kSystemSetting;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// With no current engine, or a renderer that is not a GLRenderer, nothing is applied and the value
// just stays in g_sleepTimeout.
void ApplySleepPolicy() {
    Engine* e = Engine::Current();
    if (!e) return;
    auto* gl = dynamic_cast<render::GLRenderer*>(render::RenderWorld::Of(*e).renderer);
    if (gl) gl->SetSleepAllowed(g_sleepTimeout != Application::kNeverSleep);
}

}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false;  // no spaces or control characters
    if (StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://")) {
        const size_t hostStart = url.find("//") + 2;
        return hostStart < url.size() && url[hostStart] != '/';
    }
    // "mailto:" is 7 characters long, so at least one more must follow.
    return StartsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Error("OpenURL: refused link \"" + url.substr(0, 200) + "\"");
        return false;
    }
    if (g_headless) {
        Log::Info("OpenURL: " + url);
        return true;
    }
    if (!StartOpener(url, "OpenURL")) return false;
    Log::Info("OpenURL: " + url);
    return true;
}

bool Application::OpenFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(folder);
    bool clean = !folder.empty() && folder.size() <= 4096;
    // Unlike in links, spaces are accepted, since folder names may contain them.
    for (unsigned char c : folder)
        if (c < 0x20 || c == 0x7F) clean = false;
    if (!clean || !p.is_absolute() || !fs::is_directory(p, ec)) {
        Log::Error("OpenFolder: refused \"" + folder.substr(0, 200) + "\" (not an existing absolute folder)");
        return false;
    }
    if (g_headless) {
        Log::Info("OpenFolder: " + folder);
        return true;
    }
    if (!StartOpener(folder, "OpenFolder")) return false;
    Log::Info("OpenFolder: " + folder);
    return true;
}

void Application::SetPersistentDataPath(const std::string& path) {
    g_dataPath = path;
}

const std::string& Application::persistentDataPath() {
    return g_dataPath;
}

bool Application::StartOpener(const std::string& url, const char* who) {
    // Double fork so the opener is not left as our child; the link is one argument.
    const pid_t child = fork();
    if (child < 0) {
        Log::Error(std::string(who) + ": cannot start the link opener");
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            // Reached only when execvp fails. _exit leaves without running the exit handlers or
            // flushing the stdio buffers copied from the game process.
            _exit(127);
        }
        // The middle process ends at once, so the wait below is short. Its status tells only
        // whether the second fork worked, not how the exec went.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry, `status` would still be 0 and read as
    // success.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Error(std::string(who) + ": cannot start the link opener");
        return false;
    }
    return true;
}

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

void Application::SetSleepTimeout(int value) {
    g_sleepTimeout = value;
    ApplySleepPolicy();
}

int Application::sleepTimeout() {
    return g_sleepTimeout;
}

void Application::SetHeadless(bool headless) {
    g_headless = headless;
}
bool Application::headless() {
    return g_headless;
}

}  // namespace engine
