#pragma once
// The game's command line: one table of flags, each with its value's checks and its help line.
// A flag whose value is missing or out of range is refused with a message naming the flag, and the
// game exits with code 2 before anything starts. To add a flag, add a row to the table in
// CommandLine.cpp (the help text is printed from the same table).

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace boulevard {

struct Options {
    bool headless = false;
    bool noAudio = false;
    int quality = -1;          // -1: the default quality level
    double renderScale = 0;    // 0: the quality level's
    std::string dataDir;
    std::string scene = "0";
    long frames = -1;
    double seconds = -1;
    double fixedDt = -1;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    std::string server;
    std::string inputScript;
    std::string dumpScene;
    bool autoplay = false;
    std::string autoplaySession;  // empty: the game's own session file
    bool showFps = false;
    // Folders outside the assets folder that asset paths may name (--allow-assets DIR).
    std::vector<std::string> allowedAssetDirs;
    // House adverts: a settings file, and overrides to try every advert path by hand.
    std::string adsSettings;
    double adsFillRate = -1;   // -1: the settings file's
    double adsLoadDelay = -1;  // -1: the settings file's
    std::string adsFail;       // none, init, load, show; empty: the settings file's
};

struct ParseResult {
    bool run = false;      // false: exit at once with `exitCode`
    int exitCode = 0;
    std::string output;   // for stdout (--help, --version)
    std::string error;    // for stderr, one line per problem
};

ParseResult ParseCommandLine(int argc, const char* const* argv, Options& options);
std::string HelpText();

}  // namespace boulevard
