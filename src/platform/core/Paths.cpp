/*
 * Settles which folders the program uses and reads and writes whole text files. Each folder is
 * worked out on first request from the environment or a default, then kept in the shared PathState
 * unless a setter replaces it. WriteTextFileAtomic writes a temporary file, flushes it and renames
 * it over the target, and that order is what protects the old contents.
 */
#include "platform/core/Paths.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef ARENA_DEFAULT_CONTENT_DIR
// The build may define this; otherwise the folder is relative to the working directory.
#define ARENA_DEFAULT_CONTENT_DIR "content"
#endif
#ifndef ARENA_DEFAULT_GENERATED_DIR
#define ARENA_DEFAULT_GENERATED_DIR "generated"
#endif

namespace rt {

namespace {

struct PathState {
    std::string content;
    std::string generated;
    std::string data;
};

PathState& State() {
    static PathState s;
    return s;
}

// A variable set to empty text counts as unset.
std::string FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

}  // namespace

const std::string& Paths::Content() {
    auto& s = State();
    // Empty means not settled yet. A folder set beforehand skips the environment, and setting it
    // to empty text makes the next call look it up again.
    if (s.content.empty()) s.content = FromEnv("ARENA_CONTENT_DIR", ARENA_DEFAULT_CONTENT_DIR);
    return s.content;
}

const std::string& Paths::Generated() {
    auto& s = State();
    if (s.generated.empty()) s.generated = FromEnv("ARENA_GENERATED_DIR", ARENA_DEFAULT_GENERATED_DIR);
    return s.generated;
}

// With HOME=/home/me and no XDG_DATA_HOME this gives "/home/me/.local/share"; empty text means
// neither variable is usable.
std::string Paths::DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return Join(home, ".local/share");
    return "";
}

const std::string& Paths::Data() {
    auto& s = State();
    if (s.data.empty()) {
        std::string home = DataHome();
        s.data = home.empty() ? "arena-data" : Join(home, "arena");
    }
    return s.data;
}

void Paths::SetContent(std::string dir) { State().content = std::move(dir); }
void Paths::SetGenerated(std::string dir) { State().generated = std::move(dir); }
void Paths::SetData(std::string dir) { State().data = std::move(dir); }

// A folder that already exists counts as success.
bool Paths::EnsureDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        LogError(Cat("cannot create folder ", dir, ": ", ec.message()));
        return false;
    }
    return true;
}

// Adds a slash only when `a` lacks one: "x" or "x/" with "y" both give "x/y".
std::string Paths::Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // For an empty file the insertion sets the fail flag on ss, not on `in`, so the read succeeds
    // with empty text.
    return static_cast<bool>(in) || in.eof();
}

bool WriteTextFileAtomic(const std::string& path, const std::string& text, unsigned mode) {
    // Next to the target, so the rename stays within one file system and can replace it in one
    // step.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());  // a leftover keeps its old mode otherwise
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    bool ok = true;
    // write may take only part of the text, so the loop continues from `done`. An interrupted call
    // is retried; any other error, or zero bytes written, ends it.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // On disk before the rename, so a crash leaves the old file or the new one.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) return false;
    // And the rename itself.
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part, so its folder is the working directory.
    if (dir.empty()) dir = ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace rt
