#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool stderrEnabled = true;
    FILE* file = nullptr;
    LogLevel minLevel = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    if (text == "debug") out = LogLevel::Debug;
    else if (text == "info") out = LogLevel::Info;
    else if (text == "warning") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else return false;
    return true;
}

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view message) const { return Count(level, message) > 0; }

size_t CaptureLogSink::Count(LogLevel level, std::string_view message) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message == message;
    }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    LogEntry entry{level, std::string(message)};
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel) return;
        if (s.stderrEnabled) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
        if (s.file) {
            std::fprintf(s.file, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
            std::fflush(s.file);
        }
        sinks = s.sinks;
    }
    for (auto& sink : sinks) sink->Write(entry);
}

void Log::SetMinLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minLevel = level;
}

LogLevel Log::MinLevel() {
    std::lock_guard lock(State().mutex);
    return State().minLevel;
}

bool Log::Enabled(LogLevel level) { return level >= MinLevel(); }

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

bool Log::SetLogFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

ScopedLogCapture::ScopedLogCapture(bool keepStderr) : sink_(std::make_shared<CaptureLogSink>()) {
    {
        std::lock_guard lock(State().mutex);
        hadStderr_ = State().stderrEnabled;
    }
    if (!keepStderr) Log::SetStderrEnabled(false);
    Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
    Log::SetStderrEnabled(hadStderr_);
}

}  // namespace engine
