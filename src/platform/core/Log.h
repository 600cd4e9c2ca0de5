#pragma once
// The engine log: debug, information, warning and error, with pluggable sinks (stderr, a file in the
// data dir, a capture for tests). Debug is below the default level: per-frame diagnostics go there, so
// a normal run's log stays a few lines long; `--log-level debug` shows them.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);
bool ParseLogLevel(std::string_view text, LogLevel& out);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Collects every entry; tests read it to check the game's exact messages.
class CaptureLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    bool Contains(LogLevel level, std::string_view message) const;
    size_t Count(LogLevel level, std::string_view message) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

class Log {
public:
    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are dropped before they reach any sink.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Whether a message at this level would be written; lets per-frame callers skip formatting it.
    static bool Enabled(LogLevel level);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void SetStderrEnabled(bool enabled);
    // Appends to the given file; an empty path closes it. When the file reaches `maxBytes` it is
    // renamed "<path>.1" (the older one "<path>.2", and so on up to `keptFiles`; older ones are
    // dropped) and a fresh file is started.
    static constexpr size_t kDefaultMaxFileBytes = 4u << 20;
    static constexpr int kDefaultKeptFiles = 2;
    static bool SetLogFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes,
                           int keptFiles = kDefaultKeptFiles);
};

// Attaches a capture sink for its lifetime (and silences stderr while it lives).
class ScopedLogCapture {
public:
    ScopedLogCapture(bool keepStderr = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& sink() { return *sink_; }
    bool Contains(LogLevel level, std::string_view message) const { return sink_->Contains(level, message); }
    size_t Count(LogLevel level, std::string_view message) const { return sink_->Count(level, message); }
    std::vector<LogEntry> Entries() const { return sink_->Entries(); }

private:
    std::shared_ptr<CaptureLogSink> sink_;
    bool hadStderr_;
};

}  // namespace engine
