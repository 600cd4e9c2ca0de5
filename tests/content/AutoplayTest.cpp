// The unattended session: the game's own session plays through today's menus, garage, city and race
// (so a renamed button or a scene that no longer opens shows here), a session that cannot go on says
// why, and session files that are no session are refused with the step named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Autoplay.h"
#include "content/GameSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The fixture installs the game on a fresh engine for each test, and Play then steps that engine
// and the session together. What a session leaves behind is read back from its output folder, so
// the tests check both the session object and the file it wrote.
struct AutoplayGame : ::testing::Test {
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    std::shared_ptr<input::InputSystem> input;
    // The process id keeps tests that run side by side in separate processes out of each other's
    // folder. Tests within one process share the name, so SetUp and TearDown both clear it.
    fs::path out = fs::temp_directory_path() / ("boulevard-autoplay-" + std::to_string(getpid()));

    void SetUp() override {
        Log::SetMinLevel(LogLevel::Warning);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::GameOptions options;
        options.audio.mode = audio::AudioDeviceMode::None;
        input = game::InstallGame(engine, options).input;
        game::ServiceOptions services;
        services.engineClock = true;
        game::InstallServices(engine, services);
        fs::remove_all(out);
    }
    void TearDown() override {
        fs::remove_all(out);
        Log::SetMinLevel(LogLevel::Info);
        Prefs::SetCurrent(nullptr);
    }
    // Plays the session as the game's main loop does, up to `limitSeconds` of game time.
    void Play(game::AutoplaySession& s, double limitSeconds) {
        s.SetOutputDir(out.string());
        // A failed ASSERT here returns from Play only, not from the test, so callers assert
        // finished() themselves afterwards.
        ASSERT_TRUE(engine.scenes().LoadSceneNow("Init"));
        const double dt = 1.0 / 60;
        // The limit is turned into frames: 120 s at 1/60 s is about 7200 steps. Running out of
        // them is not reported here; the session is simply left unfinished.
        for (int frame = 0; frame < limitSeconds / dt && !s.finished(); ++frame) {
            engine.Step(dt);
            // The session gets its turn after the step, so it sees the scene and buttons that this
            // frame produced.
            s.AfterFrame(engine, *input, dt, dt);
        }
    }
    engine::Json WrittenSummary() const {
        std::ifstream in(out / "summary.json");
        // The last argument turns parse exceptions off: an absent or broken file gives a discarded
        // value.
        return engine::Json::parse(in, nullptr, false);
    }
};

TEST_F(AutoplayGame, TheGamesOwnSessionPlaysThroughToTheMenuAgain) {
    std::string error;
    auto s = game::AutoplaySession::Load(std::string(BOULEVARD_ASSETS_DIR) + "/autoplay/session.json", error);
    ASSERT_TRUE(s) << error;
    Play(*s, 120);
    ASSERT_TRUE(s->finished());
    // A session is finished whether it passed or failed, so the outcome needs its own check.
    EXPECT_FALSE(s->failed()) << s->failure();
    EXPECT_EQ(engine.scenes().activeScene().name, "Menu");
    const engine::Json summary = WrittenSummary();
    EXPECT_EQ(summary.value("result", ""), "passed");
    // The default of 0 makes a summary without the count fail, since a session must have at least
    // one step to load.
    EXPECT_EQ(summary.value("steps_done", 0u), s->steps().size());
    std::vector<std::string> visited;
    for (const auto& scene : summary["scenes"]) visited.push_back(scene.value("name", ""));
    // Each scene must turn up at least once; order and repeat visits are not checked.
    for (const char* scene : {"Menu", "Garage", "SelectLevel", "Level_1", "Level_2"})
        EXPECT_NE(std::find(visited.begin(), visited.end(), scene), visited.end()) << scene;
}

TEST_F(AutoplayGame, AStepThatCannotBeDoneEndsTheSessionWithTheReason) {
    const struct {
        const char* session;
        const char* failure;  // parts of the reason given
        // Looked for separately from the first part, because other buttons may be listed between
        // the two.
        const char* also;
    } cases[] = {
        {R"({"steps": [{"wait_scene": "Menu"}, {"click": "PLAY ONLINE", "timeout": 0.5}]})",
         "click \"PLAY ONLINE\": no such button on screen in Menu (buttons there: ", "\"FREE RIDE\""},
        {R"({"steps": [{"wait_scene": "Garage", "timeout": 1}]})", "wait for the scene Garage: still in Init after 1 s",
         ""},
    };
    // Both cases share one engine. Play loads Init again each time, which is why the second reason
    // says "still in Init" although the first case ended in Menu.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        std::string error;
        auto s = game::AutoplaySession::Parse(engine::Json::parse(c.session), error);
        ASSERT_TRUE(s) << error;
        // Declared inside the loop so that a case cannot pass on an error logged by the one before
        // it.
        ScopedLogCapture log;
        Play(*s, 30);
        ASSERT_TRUE(s->finished());
        EXPECT_NE(s->failure().find(c.failure), std::string::npos) << s->failure();
        EXPECT_NE(s->failure().find(c.also), std::string::npos) << s->failure();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Autoplay failed: " + s->failure()));
        const engine::Json summary = WrittenSummary();
        EXPECT_EQ(summary.value("result", ""), "failed");
        // The reasons of the two cases differ, so a summary left over from the first would be
        // noticed in the second.
        EXPECT_EQ(summary.value("failure", ""), s->failure());
    }
}

TEST(AutoplaySessionFile, SessionsThatAreNoSessionAreRefusedWithTheStepNamed) {
    const struct {
        const char* doc;
        // Part of the expected message. Steps count from 1: in the list with {"wait": 1} and 3,
        // the bare 3 is step 2.
        const char* error;
    } cases[] = {
        {R"([])", "non-empty \"steps\" list"},
        {R"({"steps": []})", "non-empty \"steps\" list"},
        {R"({"steps": [{"wait": 1}, 3]})", "step 2: not an object"},
        {R"({"steps": [{"jump": 1}]})", "step 1: no action"},
        {R"({"steps": [{"key": "Hyperspace"}]})", "step 1: \"key\" must name a key"},
        {R"({"steps": [{"hold": "Up", "seconds": -2}]})", "\"seconds\" must be a number of seconds"},
        {R"({"steps": [{"wait": 1e9}]})", "\"wait\" must be a number of seconds from 0 to 600"},
        {R"({"steps": [{"click": ""}]})", "\"click\" must be a non-empty text"},
        {R"({"steps": [{"wait_scene": 4}]})", "\"wait_scene\" must be a non-empty text"},
        {R"({"steps": [{"screenshot": "../../.bashrc"}]})", "plain file name"},
        {R"({"steps": [{"screenshot": "/tmp/x"}]})", "plain file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Each document is well-formed JSON, so the refusal comes from the session's own checks
        // and not from the JSON parser.
        EXPECT_FALSE(game::AutoplaySession::Parse(engine::Json::parse(c.doc), error)) << c.doc;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(game::AutoplaySession::Load("/nonexistent/session.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
