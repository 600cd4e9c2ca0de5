// The log file is capped: at its size limit it moves to "<path>.1" (the one before to "<path>.2")
// and a fresh file starts, so a long-running game never fills the disk with its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFileTest, RotatesAtItsSizeCapAndKeepsTwoOldFiles) {
    const fs::path dir = fs::temp_directory_path() / ("boulevard_log_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "boulevard.log";
    // A file left over from a run before, already over the cap: it is rotated at once.
    std::ofstream(log) << std::string(3000, 'o') << "\n";
    Log::SetStderrEnabled(false);
    ASSERT_TRUE(Log::SetLogFile(log.string(), 1024, 2));
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_EQ(Read(dir / "boulevard.log.1").size(), 3001u);
    for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i) + " " + std::string(40, '-'));
    Log::SetLogFile("");
    Log::SetStderrEnabled(true);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"boulevard.log", "boulevard.log.1", "boulevard.log.2"}));
    for (const auto& n : names) EXPECT_LE(fs::file_size(dir / n), 1024u + 64u) << n;
    // The newest lines are in the current file, the ones just before in the first old one.
    EXPECT_NE(Read(log).find("line 199 "), std::string::npos);
    const std::string older = Read(dir / "boulevard.log.1");
    EXPECT_EQ(older.find("line 199 "), std::string::npos);
    EXPECT_NE(older.find("[info] line "), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
