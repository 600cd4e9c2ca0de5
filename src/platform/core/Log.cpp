/*
 * Sends log messages to stderr, an optional size-limited file and registered sinks, with one
 * process-wide state behind a single mutex. The level shortcuts funnel into Write, which filters,
 * prints and rotates under that mutex, then calls the sinks after releasing it. The mutex is not
 * recursive, so code holding it must not call a Log method that locks it again. A scoped capture
 * changes this shared state, so it affects logging from all threads.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool stderrEnabled = true;
    FILE* file = nullptr;
    std::string filePath;
    // Counted here rather than asked of the file system on each write; decides when to rotate.
    size_t fileBytes = 0;  // in the current file
    size_t maxFileBytes = Log::kDefaultMaxFileBytes;
    int keptFiles = Log::kDefaultKeptFiles;
    LogLevel minLevel = LogLevel::Info;
};

// "boulevard.log" -> "boulevard.log.1" -> "boulevard.log.2"; the oldest is dropped.
void RotateLocked(LogState& s) {
    // The caller must hold the state mutex. The file is closed first so that no open handle still
    // points at the renamed one.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    std::error_code ec;
    const auto old = [&](int n) { return s.filePath + "." + std::to_string(n); };
    std::filesystem::remove(old(s.keptFiles), ec);
    // Runs from the oldest down so that no rename lands on a file still needed: with keptFiles 3,
    // .3 is removed, then .2 becomes .3 and .1 becomes .2.
    for (int n = s.keptFiles - 1; n >= 1; --n)
        if (std::filesystem::exists(old(n), ec)) std::filesystem::rename(old(n), old(n + 1), ec);
    if (s.keptFiles > 0) std::filesystem::rename(s.filePath, old(1), ec);
    else std::filesystem::remove(s.filePath, ec);
    s.file = std::fopen(s.filePath.c_str(), "a");
    s.fileBytes = 0;
}

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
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

// Matches exact lower-case names only; on failure `out` keeps its old value.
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

// Compares the whole message, not a part of it.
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
    // The copy gives fprintf a terminated string, which a string_view does not promise.
    LogEntry entry{level, std::string(message)};
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel) return;
        if (s.stderrEnabled) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
        if (s.file) {
            const int n = std::fprintf(s.file, "[%s] %s\n", LogLevelName(level), entry.message.c_str());
            std::fflush(s.file);
            if (n > 0) s.fileBytes += static_cast<size_t>(n);
            // Checked after the write, so a file can pass the limit by part of its last line, but
            // no line is split.
            if (s.fileBytes >= s.maxFileBytes) RotateLocked(s);
        }
        // Sinks run on this copy without the lock, so a sink may itself log or add and remove
        // sinks. One removed meanwhile can still get this entry; the shared pointer keeps it
        // alive.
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
    // Drops every registration of this sink, if it was added more than once.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

bool Log::SetLogFile(const std::string& path, size_t maxBytes, int keptFiles) {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.filePath = path;
    // With a limit of 0, even an empty file would rotate on opening.
    s.maxFileBytes = std::max<size_t>(maxBytes, 1);
    s.keptFiles = std::max(keptFiles, 0);
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Bytes from earlier runs count towards the limit, so an already full file rotates at once.
    s.fileBytes = ec ? 0 : static_cast<size_t>(size);
    if (s.fileBytes >= s.maxFileBytes) RotateLocked(s);
    return s.file != nullptr;
}

ScopedLogCapture::ScopedLogCapture(bool keepStderr) : sink_(std::make_shared<CaptureLogSink>()) {
    {
        // The inner block frees the mutex before SetStderrEnabled and AddSink lock it again.
        std::lock_guard lock(State().mutex);
        hadStderr_ = State().stderrEnabled;
    }
    if (!keepStderr) Log::SetStderrEnabled(false);
    Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
    // Puts back the setting saved at construction, so nested captures must end in reverse order.
    Log::SetStderrEnabled(hadStderr_);
}

}  // namespace engine
