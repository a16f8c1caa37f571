#pragma once
// UTF-8 log lines to stderr and to a log file in the data folder. Tests capture
// lines with LogCapture. Secrets are never passed here in the clear.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warn", "error", "off"; false when unknown.
bool ParseLogLevel(std::string_view text, LogLevel& out);
const char* LogLevelName(LogLevel level);

void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

// Opens (appending) the log file; an unopenable path is reported once on stderr.
void SetLogFile(const std::string& path);
void CloseLogFile();
// Turns the stderr copy on or off (tests turn it off to keep output short).
void SetLogToStderr(bool on);
// Whether a line of `level` shows on the terminal (stderr) as things stand.
bool LogShowsOnStderr(LogLevel level);
// An error the person at the terminal must read: logged, and printed on
// stderr as "<program>: <message>" only when the log itself does not show it
// there, so it appears exactly once.
void ReportError(const std::string& program, const std::string& message);

void Log(LogLevel level, std::string_view line);
inline void LogDebug(std::string_view line) { Log(LogLevel::Debug, line); }
inline void LogInfo(std::string_view line) { Log(LogLevel::Info, line); }
inline void LogWarn(std::string_view line) { Log(LogLevel::Warn, line); }
inline void LogError(std::string_view line) { Log(LogLevel::Error, line); }

// Builds a line from pieces: rt::Cat("血量-->>>", hp). Numbers print plainly.
template <typename... Args>
std::string Cat(const Args&... args);

// Whether a line of `level` goes anywhere (the level filter, or a capture).
bool LogWanted(LogLevel level);
// A line from pieces, as Cat makes it, built only when it goes anywhere and
// then in a buffer kept between lines: frequent lines of the battle
// (rt::LogInfo("拾取道具--》》》", name, "-->>>", id)) cost no allocation.
template <typename A, typename B, typename... Rest>
void LogInfo(const A& a, const B& b, const Rest&... rest);

// Collects every line logged while alive (whatever the level filter), e.g.
//   rt::LogCapture cap; ...; EXPECT_TRUE(cap.Contains("登陆成功"));
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    // Index of the first line containing `fragment` at or after `from`, or -1.
    int Find(std::string_view fragment, int from = 0) const;
    void Clear();

private:
    friend void Log(LogLevel, std::string_view);
    std::vector<Line> lines_;
    LogCapture* previous_;
};

namespace detail {
void AppendPiece(std::string& out, std::string_view s);
void AppendPiece(std::string& out, const char* s);
void AppendPiece(std::string& out, const std::string& s);
void AppendPiece(std::string& out, char c);
void AppendPiece(std::string& out, bool b);
void AppendPiece(std::string& out, int v);
void AppendPiece(std::string& out, long v);
void AppendPiece(std::string& out, long long v);
void AppendPiece(std::string& out, unsigned v);
void AppendPiece(std::string& out, unsigned long v);
void AppendPiece(std::string& out, unsigned long long v);
void AppendPiece(std::string& out, float v);
void AppendPiece(std::string& out, double v);
}  // namespace detail

template <typename... Args>
std::string Cat(const Args&... args) {
    std::string out;
    (detail::AppendPiece(out, args), ...);
    return out;
}

namespace detail {
std::string& LineBuffer();
}  // namespace detail

template <typename A, typename B, typename... Rest>
void LogInfo(const A& a, const B& b, const Rest&... rest) {
    if (!LogWanted(LogLevel::Info)) return;
    std::string& line = detail::LineBuffer();
    line.clear();
    detail::AppendPiece(line, a);
    detail::AppendPiece(line, b);
    (detail::AppendPiece(line, rest), ...);
    Log(LogLevel::Info, line);
}

}  // namespace rt
