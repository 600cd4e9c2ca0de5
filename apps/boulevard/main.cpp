// Boulevard: the game executable.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "CommandLine.h"
#include "app/Autoplay.h"
#include "app/GraphicQuality.h"
#include "content/GameSetup.h"
#include "multiplayer/MultiplayerService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/core/Prefs.h"
#include "platform/core/QualitySettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/system/Application.h"
#include "platform/system/ScreenCapture.h"

#ifndef BOULEVARD_VERSION
// Must be a string literal, because the start-up log line below joins it to its neighbours by
// literal concatenation.
#define BOULEVARD_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace {

// Set by SIGINT/SIGTERM; the main loop finishes the frame it is in and shuts down normally.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number, since little else is allowed inside a signal handler. The number is
// kept, not just a flag, so that the closing log line can name the signal.
void OnStopSignal(int signal) { stopSignal = signal; }

// sigaction replaces whatever handlers were set before. No flags are set, so a blocking system
// call may return early with EINTR when one of these signals arrives.
void InstallStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Refuses at start a dump file that could not be written at exit (a missing or unwritable folder).
bool CanWriteFile(const std::string& path, std::string& problem) {
    // The path is made absolute first because a bare name such as "dump.json" has an empty parent
    // path; this way the current folder is the one checked.
    const fs::path parent = fs::absolute(fs::path(path)).parent_path();
    std::error_code ec;
    // The overloads taking an error_code report a failed lookup as false instead of throwing, so
    // it ends up as the message below.
    if (!fs::is_directory(parent, ec)) {
        problem = "no folder " + parent.string();
        return false;
    }
    if (access(parent.c_str(), W_OK) != 0) {
        problem = "cannot write in " + parent.string();
        return false;
    }
    // A name that does not exist yet is fine, and so is an existing regular file, which the dump
    // replaces. A folder or a device of that name is refused.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        problem = "not a regular file";
        return false;
    }
    return true;
}

// A variable that is set but empty counts as unset. With HOME=/home/player and no XDG_DATA_HOME
// the result is /home/player/.local/share/boulevard; with neither, the folder is relative to the
// current one.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "boulevard").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/boulevard").string();
    return "boulevard-data";
}

}  // namespace

// Runs in stages: options, data folder with log and preferences, engine and subsystems, services,
// first scene, frame loop, then the requested outputs. Returns 2 when an option or a file it names
// is refused before play, 1 when something fails while starting, running or writing results, and 0
// otherwise.
int main(int argc, char** argv) {
    boulevard::Options opt;
    const boulevard::ParseResult parsed = boulevard::ParseCommandLine(argc, argv, opt);
    // Both texts are printed without a test, because the one that does not apply is empty and
    // prints nothing.
    std::fputs(parsed.output.c_str(), stdout);
    std::fputs(parsed.error.c_str(), stderr);
    if (!parsed.run) return parsed.exitCode;
    // Checked before anything is opened, so that a long run does not end with a dump that has
    // nowhere to go.
    if (std::string problem; !opt.dumpScene.empty() && !CanWriteFile(opt.dumpScene, problem)) {
        std::fprintf(stderr, "boulevard: --dump-scene %s: %s\n", opt.dumpScene.c_str(), problem.c_str());
        return 2;
    }

    engine::Log::SetMinLevel(opt.logLevel);
    // Settled here because the log, the preference store, the autoplay output and the persistent
    // data path below all use opt.dataDir.
    if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
    std::error_code ec;
    // A folder that already exists is not an error, so `ec` is set only when there is no usable
    // folder. The log and preference files below need it to be there.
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
    // Has to come before QualityPreference::Apply, which works from the stored quality level.
    engine::Prefs::SetCurrent(std::move(store));

    engine::Engine engine;
    for (const std::string& dir : opt.allowedAssetDirs) engine.resources().AllowAssetDir(dir);
    engine::Application::SetHeadless(opt.headless);

    // The stored quality level; --quality sets this run's without storing it.
    QualityPreference::Apply(opt.quality);
    game::GameOptions go;
    // Renderer: a window, off-screen when headless and pictures are wanted, otherwise none.
    go.renderer.renderScale = static_cast<float>(opt.renderScale);
    go.renderer.width = opt.width;
    go.renderer.height = opt.height;
    go.renderer.mode = !opt.headless ? engine::render::RendererOptions::Mode::Window
                       : !opt.screenshot.empty() || opt.autoplay ? engine::render::RendererOptions::Mode::Offscreen
                                                                 : engine::render::RendererOptions::Mode::Null;
    go.pollSdl = !opt.headless;
    go.screenSize = engine::Vector2(static_cast<float>(opt.width), static_cast<float>(opt.height));
    // Sound: the sound card in a window, OpenAL's loopback device (no device) when headless, none at
    // all with --no-audio.
    go.audio.mode = opt.noAudio    ? engine::audio::AudioDeviceMode::None
                    : opt.headless ? engine::audio::AudioDeviceMode::Loopback
                                   : engine::audio::AudioDeviceMode::Auto;
    const game::GameSubsystems game = game::InstallGame(engine, go);
    const bool windowed = game.renderer && game.renderer->hasGpu() && !opt.headless;
    // Past this check `windowed` is simply the opposite of opt.headless, since a run that wanted a
    // window and got none has returned.
    if (!opt.headless && !windowed) {
        engine::Log::Error("Cannot open a window (is there a display?); --headless runs the game without one");
        return 1;
    }
    engine::input::InputSystem& input = *game.input;
    if (!opt.inputScript.empty() && !input.LoadScript(opt.inputScript)) {
        std::fprintf(stderr, "boulevard: --input-script %s cannot be used (see the log)\n", opt.inputScript.c_str());
        return 2;
    }
    std::optional<game::AutoplaySession> autoplay;
    if (opt.autoplay) {
        // A session given by name is used as the path stands, relative to the current folder if it
        // is relative; the default one is looked up through the engine's resources.
        const std::string path = !opt.autoplaySession.empty() ? opt.autoplaySession
                                                              : engine.resources().FullPath("autoplay/session.json");
        std::string problem;
        autoplay = game::AutoplaySession::Load(path, problem);
        if (!autoplay) {
            std::fprintf(stderr, "boulevard: --autoplay: %s\n", problem.c_str());
            return 2;
        }
        autoplay->SetOutputDir((fs::path(opt.dataDir) / "autoplay").string());
    }

    // After the window and input are up, so that these handlers are the ones that answer.
    InstallStopHandlers();
    game::AddFrameRateCounter(engine, opt.showFps);
    engine::Application::SetPersistentDataPath(opt.dataDir);
    game::ServiceOptions services;
    // This is the same condition as `fixedStep` below. Change both together, or the services and
    // the frame loop will disagree about which clock the game follows.
    services.engineClock = opt.fixedDt > 0 || !windowed;  // the frame loop below steps a fixed time
    services.advertSettingsPath = opt.adsSettings;
    // Negative rates and delays and an empty failure name are passed on unchanged; they mean that
    // the settings file decides.
    services.fillRate = opt.adsFillRate;
    services.loadDelay = opt.adsLoadDelay;
    services.failure = opt.adsFail;
    game::InstallServices(engine, services);
    MultiplayerService::Install(engine, opt.server);
    if (!engine.scenes().LoadSceneNow(opt.scene)) return 1;
    engine::Log::Info("Boulevard " BOULEVARD_VERSION " started in scene " + engine.scenes().activeScene().name);

    // Headless runs step a fixed frame time as fast as they can; a window follows the clock.
    const bool fixedStep = opt.fixedDt > 0 || !windowed;
    // The fallback of 1/60 s serves headless runs without --fixed-dt. A windowed run without it
    // measures its own step and does not use this value.
    const double dt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
    // Taken after the scene has loaded, so the loading time does not count as part of the first
    // windowed step.
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    while (!engine.quitRequested() && !stopSignal) {
        // Tested before the step, so --frames 3 runs frames 0, 1 and 2, and --frames 0 runs none.
        // The default of -1 turns the limit off.
        if (opt.frames >= 0 && frame >= opt.frames) break;
        // Steps such as 1/60 have no exact binary form, so sixty of them can add up to slightly
        // less than 1. The small margin keeps --seconds 1 from running a 61st frame in that case.
        if (opt.seconds >= 0 && engine.time().unscaledTime >= opt.seconds - 1e-9) break;
        double step = dt;
        if (!fixedStep) {
            const auto now = std::chrono::steady_clock::now();
            step = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        // Measures the real time that Step takes, which is separate from `step`, the game time it
        // advances. Autoplay receives both; in a headless run they can differ widely.
        const auto frameStart = std::chrono::steady_clock::now();
        engine.Step(step);
        ++frame;
        if (autoplay)
            autoplay->AfterFrame(engine, input, step,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
    }
    // Comes after the loop so that the picture shows the last frame that ran.
    if (!opt.screenshot.empty() && !engine::ScreenCapture::CaptureScreenshot(opt.screenshot)) return 1;
    if (!opt.dumpScene.empty()) {
        engine::Json roots = engine::Json::array();
        // Objects with a parent are left out of this list, so its entries are the tops of the
        // hierarchies.
        for (engine::GameObject* go : engine.AllObjects())
            if (!go->transform().parent()) roots.push_back(engine::SaveObject(*go));
        std::ofstream out(opt.dumpScene);
        out << engine::Json{{"scene", engine.scenes().activeScene().name}, {"objects", roots}}.dump(2);
        // Closing flushes the buffer, and a full disk may show only then. Testing the stream
        // before the close could miss the failure.
        out.close();
        if (!out) {
            engine::Log::Error("Cannot write the scene dump " + opt.dumpScene);
            engine::Log::SetLogFile("");
            return 1;
        }
    }
    // The handler is installed for two signals only, so anything other than SIGINT here is
    // SIGTERM.
    if (stopSignal)
        engine::Log::Info(std::string("Stopping on ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
    engine::Log::Info("Stopped after " + std::to_string(frame) + " frames in scene " +
                      engine.scenes().activeScene().name);
    int status = 0;
    if (autoplay) {
        const std::string summary = (fs::path(autoplay->outputDir()) / "summary.json").string();
        // A stop signal, a quit request or a --frames or --seconds limit can end the loop before
        // the session is through. The summary is then written here, and the exit status stays 0;
        // only a failed session sets it to 1.
        if (!autoplay->finished()) {
            autoplay->WriteSummary();
            std::printf("Autoplay stopped before its last step (%zu of %zu done); summary in %s\n",
                        autoplay->Summary()["steps_done"].get<size_t>(), autoplay->steps().size(), summary.c_str());
        } else if (autoplay->failed()) {
            std::printf("Autoplay failed: %s\nSummary in %s\n", autoplay->failure().c_str(), summary.c_str());
            status = 1;
        } else {
            std::printf("Autoplay passed: %zu steps, %zu screenshots; summary in %s\n", autoplay->steps().size(),
                        autoplay->screenshots().size(), summary.c_str());
        }
    }
    engine::Log::SetLogFile("");
    return status;
}
