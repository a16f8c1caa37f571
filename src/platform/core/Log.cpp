/*
 * Filters log lines, stamps them with the time and writes them to stderr and an optional file,
 * with a copy for the current capture. Everything shares one LogState, whose mutex guards the
 * file, the capture pointer and the captured lines. Log stores the line for the capture first,
 * then applies the level, then writes. The mutex is not recursive, so code holding it must not
 * call Log or another function that locks it.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace rt {

namespace {

struct LogState {
    LogLevel level = LogLevel::Info;
    bool toStderr = true;
    std::FILE* file = nullptr;
    LogCapture* capture = nullptr;
    // The server logs from its worker threads; the game only from the main loop.
    std::mutex mutex;
};

LogState& State() {
    static LogState s;
    return s;
}

// Local time such as 09:05:07.042; the remainder by 1000 leaves the milliseconds within the
// second.
void Stamp(char* buf, std::size_t n) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    std::snprintf(buf, n, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
}

}  // namespace

// Matches exactly, so "Info" fails; on failure `out` keeps the value the caller gave it.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
    static constexpr std::pair<std::string_view, LogLevel> kNames[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warn", LogLevel::Warn},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (const auto& [name, level] : kNames) {
        if (text == name) {
            out = level;
            return true;
        }
    }
    return false;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
        default: return "-";
    }
}

void SetLogLevel(LogLevel level) { State().level = level; }
LogLevel GetLogLevel() { return State().level; }

void SetLogFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    // Printed directly, because Log would lock the mutex already held here.
    if (!s.file) std::fprintf(stderr, "log: cannot open log file %s\n", path.c_str());
}

void CloseLogFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void SetLogToStderr(bool on) { State().toStderr = on; }

bool LogShowsOnStderr(LogLevel level) {
    const auto& s = State();
    return s.toStderr && level != LogLevel::Off && level >= s.level;
}

void ReportError(const std::string& program, const std::string& message) {
    const std::string line = program + ": " + message;
    Log(LogLevel::Error, line);
    // With the level at Off, for instance, Log prints nothing, so the message goes out here
    // without stamp or tag.
    if (!LogShowsOnStderr(LogLevel::Error)) std::fprintf(stderr, "%s\n", line.c_str());
}

bool LogWanted(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A capture also takes lines below the level, so they must be built even when none is printed.
    return s.capture || (level >= s.level && level != LogLevel::Off);
}

// One buffer per thread, so lines are built without the lock.
std::string& detail::LineBuffer() {
    thread_local std::string line;
    return line;
}

void Log(LogLevel level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ahead of the filter, so a capture gets Debug lines at level Info. The text is copied because
    // the view may point into LineBuffer, which the thread's next line overwrites.
    if (s.capture) s.capture->lines_.push_back({level, std::string(line)});
    if (level < s.level || level == LogLevel::Off) return;
    char stamp[32];
    Stamp(stamp, sizeof stamp);
    const char* tag = LogLevelName(level);
    if (s.toStderr) {
        std::fprintf(stderr, "%s %s %.*s\n", stamp, tag, static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s %s %.*s\n", stamp, tag, static_cast<int>(line.size()), line.data());
        // Flushed after each line, so that what was logged before a crash of the process is in the
        // file.
        std::fflush(s.file);
    }
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Captures nest: only the newest receives lines, and its destructor puts the previous one
    // back, so they must end in reverse order of creation.
    previous_ = s.capture;
    s.capture = this;
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Find(fragment) >= 0; }

// Readers take the log's lock: the bundled backend logs from its own threads
// while a test reads what was captured.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice adds 1.
    for (const auto& l : lines_) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

int LogCapture::Find(std::string_view fragment, int from) const {
    std::lock_guard lock(State().mutex);
    // A negative `from` starts at 0, and one past the end finds nothing.
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines_.size()); ++i) {
        if (lines_[static_cast<std::size_t>(i)].text.find(fragment) != std::string::npos) return i;
    }
    return -1;
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    lines_.clear();
}

namespace detail {
void AppendPiece(std::string& out, std::string_view s) { out.append(s); }
void AppendPiece(std::string& out, const char* s) { out.append(s ? s : ""); }
void AppendPiece(std::string& out, const std::string& s) { out.append(s); }
void AppendPiece(std::string& out, char c) { out.push_back(c); }
void AppendPiece(std::string& out, bool b) { out.append(b ? "True" : "False"); }
void AppendPiece(std::string& out, int v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, long v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, long long v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, unsigned v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, unsigned long v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, unsigned long long v) { out.append(std::to_string(v)); }
void AppendPiece(std::string& out, float v) { AppendPiece(out, static_cast<double>(v)); }
void AppendPiece(std::string& out, double v) {
    char buf[32];
    // Six significant digits without trailing zeros: 2.50 gives "2.5", 1234567 gives
    // "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    out.append(buf);
}
}  // namespace detail

}  // namespace rt
