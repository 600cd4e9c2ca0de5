// The profile under a crash: a child process writes through the profile classes and is killed with
// SIGKILL at random moments; after each kill the store is reopened. Nothing acknowledged is lost,
// no value is torn (a long's two halves, an array's entries), and the database passes its check.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/core/Prefs.h"
#include "profile/ExtendedPrefs.h"
#include "profile/PlayerInfo.h"

namespace fs = std::filesystem;
using engine::Prefs;
using engine::PrefsStore;

namespace {

enum Key : char { Long = 'L', Int = 'I', String = 'S', Array = 'A', Date = 'D' };
constexpr Key kKeys[] = {Long, Int, String, Array, Date};

struct Ack {
    char key;
    int32_t value;
};

// A long whose halves both derive from j, so a value made of two different writes shows.
int64_t LongOf(int32_t j) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(j)) << 32) |
                                (static_cast<uint32_t>(j) ^ 0x5A5A5A5Au));
}

[[noreturn]] void WriteUntilKilled(const std::string& path, int32_t base, int ackFd) {
    Prefs::SetCurrent(PrefsStore::Open(path));
    auto ack = [&](Key k, int32_t v, bool ok) {
        if (!ok) _exit(3);
        const Ack a{k, v};
        if (write(ackFd, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(4);
    };
    for (int32_t i = base + 1;; ++i) {
        ack(Long, i, ExtendedPrefs::SetLong("kill.long", LongOf(i)));
        ack(Int, i, Prefs::SetInt("kill.int", i));
        ack(String, i, Prefs::SetString("kill.string", "value " + std::to_string(i) + std::string(i % 300, '.')));
        ack(Array, i, ExtendedPrefs::SetIntArray("kill.array", {i, -i, 3 * i}));
        ack(Date, i, PlayerInfo::SetFirstLaunchDate(LongOf(i)));
    }
}

// The j a key holds after reopening, or -1 when its value is torn or unreadable (0: never written).
int32_t Stored(Key k) {
    switch (k) {
        case Long:
        case Date: {
            const int64_t v = k == Long ? ExtendedPrefs::GetLong("kill.long") : PlayerInfo::FirstLaunchDate();
            const auto high = static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32);
            const auto low = static_cast<uint32_t>(static_cast<uint64_t>(v));
            if (v == 0) return 0;
            return (high ^ 0x5A5A5A5Au) == low ? static_cast<int32_t>(high) : -1;
        }
        case Int: return Prefs::GetInt("kill.int");
        case String: {
            const std::string s = Prefs::GetString("kill.string");
            if (s.empty()) return 0;
            const int32_t j = std::atoi(s.c_str() + 6);
            return s == "value " + std::to_string(j) + std::string(j % 300, '.') ? j : -1;
        }
        case Array: {
            const auto a = ExtendedPrefs::GetIntArray("kill.array");
            if (a.empty()) return 0;
            return a.size() == 3 && a[1] == -a[0] && a[2] == 3 * a[0] ? a[0] : -1;
        }
    }
    return -1;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(ProfileKillTest, NothingAcknowledgedIsLostAndNothingIsTorn) {
    const fs::path dir = fs::temp_directory_path() / ("boulevard_kill_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    std::mt19937 random(20270102);
    std::map<char, int32_t> acked;  // the newest acknowledged j per key, over every round
    int rounds = 0, writesAcked = 0;
    for (int round = 0; round < 60; ++round) {
        const int32_t base = round * 1'000'000;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, base, fds[1]);
        }
        close(fds[1]);
        // Kill at a random moment of the writing: after 0 to 40 acknowledged writes.
        const int killAfter = std::uniform_int_distribution<int>(0, 40)(random);
        std::map<char, int32_t> thisRound;
        Ack a{};
        int seen = 0;
        bool killed = false;
        for (;;) {
            if (!killed && seen >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
            const ssize_t n = read(fds[0], &a, sizeof a);
            if (n != static_cast<ssize_t>(sizeof a)) break;  // the child is gone
            thisRound[a.key] = a.value;
            ++seen;
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        ++rounds;
        writesAcked += seen;

        ASSERT_EQ(IntegrityCheck(path), "ok") << "round " << round;
        Prefs::SetCurrent(PrefsStore::Open(path));
        for (Key k : kKeys) {
            const int32_t j = Stored(k);
            // What was acknowledged is there, or the write after it that was under way.
            const int32_t before = thisRound.count(k) ? thisRound[k] : acked[k];
            const int32_t underWay = thisRound.count(k) ? thisRound[k] + 1 : base + 1;
            EXPECT_TRUE(j == before || j == underWay)
                << "round " << round << " key " << k << ": holds " << j << ", acknowledged " << before;
            acked[k] = j;
        }
        Prefs::SetCurrent(nullptr);
    }
    EXPECT_EQ(rounds, 60);
    EXPECT_GT(writesAcked, 0);
    fs::remove_all(dir);
}

}  // namespace
