/*
 * Runs a real redis-server as a child process for as long as a test needs it. Start finds the
 * program, makes the folder and calls Launch with a free port; Launch forks, and WaitForPong polls
 * until the server answers a PING. They share pid_, which is positive while there is a child to
 * stop and reap and -1 otherwise, and success is judged by it. Restart works only after a Start
 * that succeeded, because it reuses the program path, folder and port stored then.
 */
#pragma once
// A redis-server of the test's own: a free loopback port, a temporary folder, nothing saved, and
// stopped (folder removed) when the object goes. Tests that need one skip without redis-server
// when run by hand, and fail without it under ./test (BOULEVARD_REQUIRE_DEVICES=1), with
// support/Devices.h:
//
//   boulevard_test::RedisServer redis;
//   if (!redis.Start()) BOULEVARD_SKIP_WITHOUT_DEVICE() << redis.error();

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace boulevard_test {

// A port nobody listens on right now (`type` SOCK_STREAM or SOCK_DGRAM), from the system.
inline uint16_t FreeLoopbackPort(int type) {
    // The address is zeroed, so bind asks for port 0 and the system picks a free one, which
    // getsockname then reads back. The socket is closed again before returning, so the port is
    // free but not reserved. Returns 0 if a step fails.
    const int s = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    uint16_t port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) close(s);
    return port;
}

inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Runs while start is at most the size, so the last entry, which has no colon after it, is
    // handled like the others. For "/a:/b" the entries end at 2 and 5; start then becomes 6 and
    // the loop stops.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

class RedisServer {
  public:
    RedisServer() = default;
    // Not copyable: two objects with one pid and folder would each stop the server and remove the
    // folder.
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;
    ~RedisServer() { Stop(); }

    bool Start() {
        const std::string exe = FindProgram("redis-server");
        if (exe.empty()) {
            error_ = "redis-server is not installed (apt-get install redis-server)";
            return false;
        }
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the Xs.
        char dir[] = "/tmp/boulevard-redis-XXXXXX";
        if (!mkdtemp(dir)) {
            error_ = "no temporary folder for redis-server";
            return false;
        }
        dir_ = dir;
        exe_ = exe;
        // A failed Launch leaves pid_ at -1, so the loop goes on with a newly picked port, three
        // tries in all.
        for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) Launch(FreeLoopbackPort(SOCK_STREAM));
        if (pid_ <= 0) {
            error_ = "redis-server did not start (see its log in " + dir_ + ")";
            return false;
        }
        return true;
    }

    // Stopped and started again on the same port, having kept nothing: as a Redis restarted
    // without persistence.
    bool Restart() {
        // The folder has to stay, as Launch passes it to the new server for its working directory
        // and log.
        Stop(false);
        Launch(port_);
        return pid_ > 0;
    }

    void Stop(bool removeFolder = true) {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Waits until the process has really ended, so that no zombie is left and its
            // listening socket is closed before Restart uses the port again.
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (removeFolder && !dir_.empty()) {
            // With an error code, a file that can't be removed does not throw, which matters
            // because the destructor comes through here.
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
            dir_.clear();
        }
    }

    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }

  private:
    void Launch(uint16_t port) {
        port_ = port;
        std::vector<std::string> args{exe_, "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                      "--dir", dir_, "--save", "", "--appendonly", "no",
                                      "--logfile", dir_ + "/redis.log", "--daemonize", "no"};
        // execv wants a null-ended array of writable pointers. They point into the strings of
        // args, which must not change from here on.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit leaves without running the exit handlers copied
            // from the test process, and WaitForPong then sees the child gone.
            _exit(127);
        }
        if (pid < 0) return;
        pid_ = pid;
        // Stop does nothing if WaitForPong has already reaped the child. The folder is kept for
        // the next attempt and for the log that Start's error names.
        if (!WaitForPong()) Stop(false);
    }

    bool WaitForPong() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // WNOHANG makes this a glance: it returns 0 while the child runs and its pid once it
            // has exited, so a server that fails early does not cost the full five seconds.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;  // it exited (the port was taken meanwhile, most likely)
                return false;
            }
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port_);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool pong = false;
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                const char ping[] = "PING\r\n";
                // Zeroed, and read fills at most 15 of the 16 bytes, so the reply is always a
                // terminated string.
                char reply[16] = {};
                if (write(s, ping, sizeof ping - 1) == static_cast<ssize_t>(sizeof ping - 1) &&
                    read(s, reply, sizeof reply - 1) > 0)
                    pong = std::strncmp(reply, "+PONG", 5) == 0;
            }
            close(s);
            if (pong) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string exe_;
    std::string dir_;
    std::string error_;
};

}  // namespace boulevard_test
