#pragma once
// System services of the running game: open a link in the desktop's browser, quit, and the
// screen-sleep policy.

#include <string>

namespace engine {

class Application {
  public:
    // Sleep timeouts, as the game sets them.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    // Opens an http(s) or mailto link with the desktop's opener (xdg-open, started directly with
    // the link as its one argument, never through a shell). Headless runs only log the link.
    // Other schemes, control characters and over-long links are refused and logged. Returns
    // whether the link was handed to the opener (or logged when headless).
    static bool OpenURL(const std::string& url);
    // True for the links OpenURL accepts.
    static bool IsOpenableUrl(const std::string& url);

    // Opens a folder in the desktop's file manager (xdg-open with the folder as its one argument,
    // never through a shell). Only an existing absolute folder is accepted; headless runs only log
    // it. Returns whether it was handed to the opener (or logged).
    static bool OpenFolder(const std::string& folder);

    // The folder where the game keeps the player's files (the profile, screenshots); set by the
    // executable from --data-dir. Empty means the working folder.
    static void SetPersistentDataPath(const std::string& path);
    static const std::string& persistentDataPath();

    // Asks the current engine to quit at the end of the frame.
    static void Quit();

    // kNeverSleep keeps the screen awake while the game window is shown; kSystemSetting (default)
    // or any positive value lets the desktop's own policy decide.
    static void SetSleepTimeout(int value);
    static int sleepTimeout();

    // Headless runs (no window): links are logged instead of opened.
    static void SetHeadless(bool headless);
    static bool headless();

  private:
    // Starts xdg-open with `target` as its one argument, detached.
    static bool StartOpener(const std::string& target, const char* who);
};

}  // namespace engine
