// Boulevard: the game executable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/core/Prefs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/system/Application.h"
#include "platform/system/ScreenCapture.h"

#ifndef BOULEVARD_VERSION
// Fallback for builds that do not set the version. A replacement must also be a string literal,
// because main joins it to the text on either side at compile time.
#define BOULEVARD_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {

// A negative frames, seconds or fixedDt means the option was not given, and the parser refuses
// negative numbers, so a user cannot enter that state by accident. Zero differs between them:
// --frames 0 and --seconds 0 are real limits that stop before the first step, while --fixed-dt 0
// counts as not given.
struct Options {
    bool headless = false;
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
};

void PrintHelp() {
    std::printf(
        "Usage: boulevard [options]\n"
        "  --headless            run with no window and no sound device\n"
        "  --data-dir DIR        where the profile lives (default $XDG_DATA_HOME/boulevard)\n"
        "  --scene NAME|INDEX    scene to open (default 0, the start-up scene)\n"
        "  --frames N            run N frames, then quit\n"
        "  --seconds S           run S seconds of game time, then quit\n"
        "  --fixed-dt S          fixed frame step in seconds (repeatable runs)\n"
        "  --screenshot PATH     write the last frame to a PNG file\n"
        "  --width W --height H  window or off-screen size (default 1280x720)\n"
        "  --server HOST:PORT    room server for online play\n"
        "  --input-script FILE   timed input events for unattended runs\n"
        "  --autoplay            play an unattended session (with --headless)\n"
        "  --dump-scene FILE     write the scene's objects and their settings as JSON at exit\n"
        "  --log-level LEVEL     info, warning or error\n"
        "  --help, --version\n");
}

// Returns false when the program should end at once, with exitCode set to 0 after --help or
// --version and to 2 for a bad command line. Arguments are applied from left to right, so a
// repeated option keeps its last value, and --help ends parsing before anything after it is
// checked.
bool ParseArgs(int argc, char** argv, Options& o, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value, even one that starts with dashes. It moves the
        // loop's own index forward, so the value is not read again as an option. On null the
        // message is already printed and exitCode set.
        auto need = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "boulevard: %s needs %s\n", a.c_str(), what);
                exitCode = 2;
                return nullptr;
            }
            return argv[++i];
        };
        // strtod leaves end at the first character it could not use, so text with a tail, such as
        // "12px", is refused instead of being read as 12.
        auto number = [&](const char* text, double& out) {
            char* end = nullptr;
            out = std::strtod(text, &end);
            if (!end || *end || out < 0) {
                std::fprintf(stderr, "boulevard: bad number for %s: %s\n", a.c_str(), text);
                exitCode = 2;
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            PrintHelp();
            exitCode = 0;
            return false;
        } else if (a == "--version") {
            std::printf("boulevard %s\n", BOULEVARD_VERSION);
            exitCode = 0;
            return false;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--data-dir" || a == "--scene" || a == "--screenshot" || a == "--server" ||
                   a == "--input-script" || a == "--log-level" || a == "--dump-scene") {
            const char* v = need("a value");
            if (!v) return false;
            // The final branch, which parses the log level, has no name test of its own: it relies
            // on the outer condition letting in just these seven options. A new option added to
            // that condition needs its own branch ahead of it.
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--scene") o.scene = v;
            else if (a == "--screenshot") o.screenshot = v;
            else if (a == "--server") o.server = v;
            else if (a == "--input-script") o.inputScript = v;
            else if (a == "--dump-scene") o.dumpScene = v;
            else if (!engine::ParseLogLevel(v, o.logLevel)) {
                std::fprintf(stderr, "boulevard: log level must be info, warning or error\n");
                exitCode = 2;
                return false;
            }
        } else if (a == "--frames" || a == "--seconds" || a == "--fixed-dt" || a == "--width" || a == "--height") {
            const char* v = need("a number");
            double d;
            // The order matters: when the value is missing, v is null and the short circuit keeps
            // it away from strtod.
            if (!v || !number(v, d)) return false;
            // The casts for frames, width and height drop any fraction, so --frames 2.9 runs 2
            // frames.
            if (a == "--frames") o.frames = static_cast<long>(d);
            else if (a == "--seconds") o.seconds = d;
            else if (a == "--fixed-dt") o.fixedDt = d;
            else if (a == "--width") o.width = static_cast<int>(d);
            else o.height = static_cast<int>(d);
        } else {
            std::fprintf(stderr, "boulevard: unknown option %s (see --help)\n", a.c_str());
            exitCode = 2;
            return false;
        }
    }
    return true;
}

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/x gives /x/boulevard, and
// without it HOME=/h gives /h/.local/share/boulevard. With neither, the folder is relative to the
// working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "boulevard").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/boulevard").string();
    return "boulevard-data";
}

}  // namespace

// Start-up runs in dependency order: options, data folder, log and preferences, engine,
// subsystems, then the first scene. After that the loop steps the engine until a quit request or a
// limit, and the screenshot and scene dump are written from the state it leaves. A failure on the
// way returns 1, while a bad command line returns 2.
int main(int argc, char** argv) {
    Options opt;
    int exitCode = 0;
    if (!ParseArgs(argc, argv, opt, exitCode)) return exitCode;

    engine::Log::SetMinLevel(opt.logLevel);
    if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and a folder that already
    // exists is no error. It has to come before the log file and the preference store, which both
    // live in this folder.
    fs::create_directories(opt.dataDir, ec);
    if (ec) {
        engine::Log::Error("Cannot create the data folder " + opt.dataDir + ": " + ec.message());
        return 1;
    }
    engine::Log::SetLogFile((fs::path(opt.dataDir) / "boulevard.log").string());
    auto store = engine::PrefsStore::Open((fs::path(opt.dataDir) / "prefs.db").string());
    if (!store) {
        engine::Log::Error("Cannot open the preference store in " + opt.dataDir);
        return 1;
    }
    // The store is handed over here, so the local pointer must not be used below.
    engine::Prefs::SetCurrent(std::move(store));

    game::RegisterGameTypes();
    engine::Engine engine;
    engine::Application::SetHeadless(opt.headless);

    // Renderer: a window, off-screen when headless and a screenshot is wanted, otherwise none.
    engine::render::RendererOptions ro;
    ro.width = opt.width;
    ro.height = opt.height;
    ro.mode = !opt.headless ? engine::render::RendererOptions::Mode::Window
              : !opt.screenshot.empty() ? engine::render::RendererOptions::Mode::Offscreen
                                        : engine::render::RendererOptions::Mode::Null;
    engine::render::RenderSystem* renderer = engine::render::RenderSystem::Install(engine, ro);
    // The headless test is needed because an off-screen renderer can have a GPU too. This flag
    // decides whether SDL is polled and whether the loop follows the clock, and neither suits a
    // run without a window.
    const bool windowed = renderer && renderer->hasGpu() && !opt.headless;
    // Past this check, windowed is simply the opposite of headless.
    if (!opt.headless && !windowed) {
        engine::Log::Error("Cannot open a window (is there a display?); --headless runs the game without one");
        return 1;
    }

    engine::input::InputOptions io;
    io.pollSdl = windowed;
    auto input = std::make_shared<engine::input::InputSystem>(engine, io);
    input->SetScreenSize(static_cast<float>(opt.width), static_cast<float>(opt.height));
    if (!opt.inputScript.empty() && !input->LoadScript(opt.inputScript)) return 1;
    engine.RegisterSubsystem(input);

    engine::ui::UiOptions uo;
    uo.screenSize = engine::Vector2(static_cast<float>(opt.width), static_cast<float>(opt.height));
    engine.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(engine, uo));

    // Sound: the sound card in a window, OpenAL's loopback device (no device) when headless.
    engine::audio::AudioOptions ao;
    ao.mode = opt.headless ? engine::audio::AudioDeviceMode::Loopback : engine::audio::AudioDeviceMode::Auto;
    engine.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(engine, ao));

    // Renderer, input, UI and sound are all set up by now, so they are in place before the first
    // scene creates its objects.
    game::ConfigureScenes(engine);
    if (!engine.scenes().LoadSceneNow(opt.scene)) return 1;
    engine::Log::Info("Boulevard " BOULEVARD_VERSION " started in scene " + engine.scenes().activeScene().name);

    // Headless runs step a fixed frame time as fast as they can; a window follows the clock.
    const bool fixedStep = opt.fixedDt > 0 || !windowed;
    const double dt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
    // Read after the scene has loaded, so that loading time does not end up in the first step.
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    while (!engine.quitRequested()) {
        // Both limits are tested before stepping, so whichever is reached first ends the run and
        // --frames 3 makes exactly three steps if nothing else stops it.
        if (opt.frames >= 0 && frame >= opt.frames) break;
        // The small slack absorbs rounding in the summed time. Sixty steps of 1/60 s can add up to
        // slightly less than 1, and without it --seconds 1 could run a 61st frame.
        if (opt.seconds >= 0 && engine.time().unscaledTime >= opt.seconds - 1e-9) break;
        double step = dt;
        if (!fixedStep) {
            const auto now = std::chrono::steady_clock::now();
            step = std::chrono::duration<double>(now - last).count();
            // Moving the mark to the same reading used for the step means no time is lost or
            // counted twice between frames.
            last = now;
        }
        engine.Step(step);
        ++frame;
    }
    // Taken after the loop, so it shows the final state. If it fails, the program returns before
    // the scene dump is written.
    if (!opt.screenshot.empty() && !engine::ScreenCapture::CaptureScreenshot(opt.screenshot)) return 1;
    if (!opt.dumpScene.empty()) {
        engine::Json roots = engine::Json::array();
        // AllObjects also yields objects that have a parent; the test keeps just the roots in the
        // top-level list.
        for (engine::GameObject* go : engine.AllObjects())
            if (!go->transform().parent()) roots.push_back(engine::SaveObject(*go));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(opt.dumpScene) << engine::Json{{"scene", engine.scenes().activeScene().name}, {"objects", roots}}.dump(2);
    }
    engine::Log::Info("Stopped after " + std::to_string(frame) + " frames in scene " +
                      engine.scenes().activeScene().name);
    // Comes after the closing message, so that message still goes to boulevard.log.
    engine::Log::SetLogFile("");
    return 0;
}
