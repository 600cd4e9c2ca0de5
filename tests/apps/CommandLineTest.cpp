// The game's command line: the flag table's checks, and the process answering signals.
#include <gtest/gtest.h>

#include "platform/core/Reflection.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CommandLine.h"
#include "platform/core/Reflection.h"

namespace fs = std::filesystem;
using boulevard::Options;
using boulevard::ParseCommandLine;

namespace {

// Puts a program name in front, as a real argv has one. The pointers borrow the strings of args,
// which live until the call returns. No null pointer closes the list, so the parser has to go by
// the count.
boulevard::ParseResult Parse(std::vector<std::string> args, Options& o) {
    std::vector<const char*> argv = {"boulevard"};
    for (auto& a : args) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(CommandLineTest, BadValuesAreRefusedWithTheFlagNamedAndExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // part of the error
    };
    // The first row of some flags spells out the range and the refused text, while later ones
    // check only the start of the message. When both --width and --height are bad, the error has
    // to be about --width. Ports are refused at both ends: 0, and 70000, which is above the
    // highest port, 65535.
    const Case cases[] = {
        {{"--frames", "1e30"}, "--frames must be a whole number from 0 to 1000000000, not '1e30'"},
        {{"--frames", "nan"}, "--frames must be a whole number"},
        {{"--frames", "-1"}, "--frames must be a whole number"},
        {{"--frames", "1.5"}, "--frames must be a whole number"},
        {{"--frames", "0x10"}, "--frames must be a whole number"},
        {{"--frames", ""}, "--frames must be a whole number"},
        {{"--seconds", "nan"}, "--seconds must be a number from 0 to 1000000, not 'nan'"},
        {{"--seconds", "inf"}, "--seconds must be a number"},
        {{"--seconds", "1e30"}, "--seconds must be a number"},
        {{"--fixed-dt", "0"}, "--fixed-dt must be a number above 0, up to 1"},
        {{"--fixed-dt", "-0.01"}, "--fixed-dt must be a number above 0"},
        {{"--width", "1e10"}, "--width must be a whole number from 16 to 16384"},
        {{"--width", "0", "--height", "0"}, "--width must be a whole number"},
        {{"--height", "0"}, "--height must be a whole number"},
        {{"--height", "99999999999999999999"}, "--height must be a whole number"},
        {{"--server", "nonsense"}, "--server must be HOST:PORT"},
        {{"--server", "host:0"}, "--server must be HOST:PORT"},
        {{"--server", "host:70000"}, "--server must be HOST:PORT"},
        {{"--server", ":5000"}, "--server must be HOST:PORT"},
        {{"--server", "a b:5000"}, "--server must be HOST:PORT"},
        {{"--log-level", "loud"}, "--log-level must be debug, info, warning or error"},
        {{"--scene", ""}, "--scene must not be empty"},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--headless", "--data-dir"}, "--data-dir needs a value (DIR)"},
        {{"--fly"}, "unknown option --fly"},
        {{"--ads-fill-rate", "1.5"}, "--ads-fill-rate must be a number from 0"},
        {{"--ads-load-delay", "-1"}, "--ads-load-delay must be a number from 0"},
        {{"--ads-fail", "always"}, "--ads-fail must be none, init, load or show"},
        {{"--autoplay", "--input-script", "x.txt"}, "--input-script cannot be used with it"},
        {{"--autoplay-session", ""}, "--autoplay-session must not be empty"},
        {{"--quality", "9"}, "--quality must be 0 to 5 or a level's name"},
        {{"--quality", "Extreme"}, "--quality must be 0 to 5 or a level's name"},
        {{"--render-scale", "0.1"}, "--render-scale must be a number from 0.25 to 1"},
        {{"--render-scale", "2"}, "--render-scale must be a number from 0.25 to 1"},
    };
    for (const auto& c : cases) {
        // New options for each row, so a value read before the error can't leak into the next one.
        Options o;
        const auto r = Parse(c.args, o);
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        EXPECT_FALSE(r.run) << joined;
        EXPECT_EQ(r.exitCode, 2) << joined;
        // A search instead of an equality, so the error may say more than the expected part.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << joined << "-> " << r.error;
    }
}

TEST(CommandLineTest, GoodValuesAreRead) {
    Options o;
    // The level's name is given in lower case with a space and must still become level 0. The flag
    // --allow-assets comes twice, and both folders must be kept in the order given instead of the
    // second replacing the first.
    const auto r = Parse({"--headless", "--no-audio", "--quality", "very low", "--render-scale", "0.5", "--frames", "600", "--seconds", "2.5", "--fixed-dt", "0.016", "--width", "640",
                          "--height", "360", "--scene", "TestTrack", "--log-level", "warning", "--allow-assets",
                          "/tmp/a", "--allow-assets", "/tmp/b", "--ads-fill-rate", "0.25", "--ads-fail", "load"},
                         o);
    ASSERT_TRUE(r.run) << r.error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.noAudio);
    EXPECT_EQ(o.quality, 0);
    EXPECT_DOUBLE_EQ(o.renderScale, 0.5);
    EXPECT_EQ(o.frames, 600);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.016);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.scene, "TestTrack");
    EXPECT_EQ(o.logLevel, engine::LogLevel::Warning);
    EXPECT_EQ(o.allowedAssetDirs, (std::vector<std::string>{"/tmp/a", "/tmp/b"}));
    EXPECT_DOUBLE_EQ(o.adsFillRate, 0.25);
    EXPECT_EQ(o.adsFail, "load");
}

TEST(CommandLineTest, HelpListsEveryFlagAndExitsZero) {
    Options o;
    // Asking for help is no error, yet the game must not start: run is false as it is for a bad
    // flag, and only the exit code, 0 against 2, tells them apart. The text comes back in output,
    // not in error.
    const auto r = Parse({"--help"}, o);
    EXPECT_FALSE(r.run);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--frames N", "--server HOST:PORT", "--dump-scene FILE", "--allow-assets DIR"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

// The game run as a process: a temporary data folder, the exit status and the log it leaves.
class GameProcessTest : public ::testing::Test {
protected:
    // The process id and the test's name keep parallel runs and the tests of this fixture apart.
    // The folder is removed first because an earlier process with the same id may have left one
    // behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("boulevard-cli-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the game in a child process and returns at once; the caller must pass the id to Wait,
    // which collects the exit status. The common flags go in front, so each test adds only its
    // own.
    pid_t Start(std::vector<std::string> args) {
        args.insert(args.begin(), {BOULEVARD_EXE, "--headless", "--data-dir", (dir_ / "data").string()});
        const pid_t pid = fork();
        if (pid == 0) {
            // Built from the child's own copy of args. The strings must not change after this,
            // since argv points into them, and execv needs the closing null pointer to find the
            // end of the list.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            // Reached only when execv fails. Leaving by _exit skips the exit handlers and the
            // buffered output copied from the test process, which would otherwise run or be
            // written a second time.
            _exit(127);
        }
        return pid;
    }
    // Blocks until the process ends. A process ended by a signal gives 128 plus its number, as
    // shells do: 15 for SIGTERM becomes 143. A result of 0 therefore means that the game left by
    // itself.
    int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Gives an empty string while the log doesn't exist yet, so it can be polled from the moment
    // the process starts.
    std::string LogText() {
        std::ifstream in(dir_ / "data" / "boulevard.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The game's own data goes into a folder below this one, so scripts and sessions written here
    // by a test stay apart from it.
    fs::path dir_;
};

TEST_F(GameProcessTest, StopSignalsFinishTheFrameAndExitZero) {
    for (int sig : {SIGINT, SIGTERM}) {
        // Otherwise the second round could find the first round's start line and send its signal
        // before the new process is ready.
        fs::remove(dir_ / "data" / "boulevard.log");
        // The highest count that --frames takes, so in practice the run can't end by itself before
        // the signal arrives.
        const pid_t pid = Start({"--scene", "Menu", "--frames", "1000000000", "--fixed-dt", "0.016"});
        // Wait (without a time limit on the result) until the scene is running.
        for (int i = 0; i < 600 && LogText().find("started in scene") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Sent once the start line is in the log, or after 600 × 50 ms = 30 s without it. A
        // process that doesn't handle the signal would be ended by it, and Wait would give 130 or
        // 143 instead of 0.
        kill(pid, sig);
        EXPECT_EQ(Wait(pid), 0) << "signal " << sig;
        const std::string log = LogText();
        EXPECT_NE(log.find(sig == SIGINT ? "Stopping on SIGINT" : "Stopping on SIGTERM"), std::string::npos) << log;
        EXPECT_NE(log.find("Stopped after"), std::string::npos);
    }
}

TEST_F(GameProcessTest, UnusableFilesAreRefusedBeforeTheGameRuns) {
    fs::create_directories(dir_ / "folder");
    // The length is given because a string built from the literal alone would stop at the zero
    // byte: 8 characters of text and 3 control bytes make 11.
    std::ofstream(dir_ / "binary.txt") << std::string("key down\0\x01\x02", 11);
    // The first line is well formed and the mistake is in the second, so the script has to be
    // checked beyond its first line before the game runs.
    std::ofstream(dir_ / "typo.txt") << "0.5 key down Escape\n1 kye up Escape\n";
    struct Case {
        std::vector<std::string> args;
        int code;  // -1: any failure (refused at start, or when the dump is written)
    };
    // Reading /dev/zero never reaches an end, so it has to be refused without being read through.
    // The folder /proc exists but takes no new file, which may show only when the dump is written;
    // hence any failure counts there. The last row uses the same flag with a usable path and must
    // succeed.
    const Case cases[] = {
        {{"--frames", "1", "--dump-scene", "/nonexistent-folder/dump.json"}, 2},
        {{"--frames", "1", "--dump-scene", "/proc/dump.json"}, -1},
        {{"--frames", "1", "--dump-scene", (dir_ / "folder").string()}, 2},
        {{"--frames", "1", "--input-script", (dir_ / "folder").string()}, 2},
        {{"--frames", "1", "--input-script", "/dev/zero"}, 2},
        {{"--frames", "1", "--input-script", (dir_ / "binary.txt").string()}, 2},
        {{"--frames", "1", "--input-script", (dir_ / "typo.txt").string()}, 2},
        {{"--frames", "1", "--input-script", (dir_ / "missing.txt").string()}, 2},
        {{"--frames", "1", "--dump-scene", (dir_ / "dump.json").string()}, 0},
    };
    for (const auto& c : cases) {
        const int code = Wait(Start(c.args));
        // Entries 2 and 3 are the flag and the value under test, so each row needs its four
        // arguments in this order.
        if (c.code < 0) EXPECT_NE(code, 0) << c.args[2] << " " << c.args[3];
        else EXPECT_EQ(code, c.code) << c.args[2] << " " << c.args[3];
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / "dump.json"));
}

// --autoplay as a player would start it: the session's pictures and summary in the data folder, the
// exit status saying how it went; a session file that is no session is refused before the game runs.
TEST_F(GameProcessTest, AutoplayWritesItsPicturesAndSummaryAndExitsWithItsResult) {
    std::ofstream(dir_ / "good.json") << R"({"steps": [{"wait_scene": "Menu"}, {"wait": 0.3},
        {"screenshot": "menu"}, {"click": "TEST DRIVE"}, {"wait": 0.2}, {"click": "TEST TRACK"},
        {"wait_scene": "TestTrack"}, {"screenshot": "track"}, {"quit": true}]})";
    std::ofstream(dir_ / "lost.json") << R"({"steps": [{"wait_scene": "Menu"}, {"click": "NO SUCH BUTTON", "timeout": 0.5}]})";
    std::ofstream(dir_ / "bad.json") << R"({"steps": [{"jump": 3}]})";
    const std::vector<std::string> size = {"--width", "320", "--height", "180"};
    // All sessions run on the same data folder, so each summary has to be read before the next run
    // writes its own to the same path.
    auto run = [&](const char* session) {
        std::vector<std::string> args = size;
        args.insert(args.end(), {"--autoplay-session", (dir_ / session).string()});
        return Wait(Start(args));
    };
    // The checks below read files that only a passed session leaves, so the test stops here if it
    // failed.
    ASSERT_EQ(run("good.json"), 0) << LogText();
    const fs::path out = dir_ / "data" / "autoplay";
    EXPECT_GT(fs::file_size(out / "menu.png"), 1000u);
    EXPECT_GT(fs::file_size(out / "track.png"), 1000u);
    std::ifstream good(out / "summary.json");
    // With false as the last argument, a summary that isn't valid JSON gives a discarded value
    // instead of a parse exception.
    const engine::Json summary = engine::Json::parse(good, nullptr, false);
    EXPECT_EQ(summary.value("result", ""), "passed");
    // All nine steps of good.json count, the closing quit included.
    EXPECT_EQ(summary.value("steps_done", 0), 9);

    // The three exit codes differ: 0 for a session that passed, 1 for one that ran and failed, 2
    // for one refused before the start. The step's timeout of 0.5 keeps the search for the absent
    // button short.
    EXPECT_EQ(run("lost.json"), 1);
    std::ifstream lost(out / "summary.json");
    const engine::Json failed = engine::Json::parse(lost, nullptr, false);
    EXPECT_EQ(failed.value("result", ""), "failed");
    EXPECT_NE(failed.value("failure", "").find("\"PLAY\""), std::string::npos) << "names the buttons there";

    // The first file exists but holds an unknown step, the second was never written; both give the
    // same code as a bad flag.
    EXPECT_EQ(run("bad.json"), 2);
    EXPECT_EQ(run("missing.json"), 2);
}

}  // namespace
