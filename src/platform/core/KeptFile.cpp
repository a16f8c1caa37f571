/*
 * Keeps one text as two sealed copies on disk and picks a sound one when reading. Write seals the
 * text once and puts the same bytes in the main file, then in the backup. Read passes the main
 * copy through ReadCopy and Unseal, turns to the backup only when that fails, and then seals the
 * recovered text again to restore the main file.
 */
#include "platform/core/KeptFile.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace rt {

namespace {

constexpr const char* kSumPrefix = "#fnv1a64 ";
// What it keeps (a login) is the owner's alone.
constexpr unsigned kMode = 0600;

// FNV-1a: each byte is mixed in by XOR before the multiply, and the product wraps modulo 2^64.
// Stored files depend on this exact order and format.
std::string Checksum(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// What one copy holds: its text, or why it cannot be used.
std::optional<std::string> ReadCopy(const std::string& path, bool& present) {
    std::error_code ec;
    present = std::filesystem::exists(path, ec);
    std::string stored;
    if (!present || !ReadTextFile(path, stored)) return std::nullopt;
    return KeptFile::Unseal(stored);
}

}  // namespace

std::string KeptFile::Seal(const std::string& text) { return text + "\n" + kSumPrefix + Checksum(text) + "\n"; }

std::optional<std::string> KeptFile::Unseal(const std::string& stored) {
    // Also keeps size() - 2 below from wrapping around.
    if (stored.size() < 2 || stored.back() != '\n') return std::nullopt;
    // The search starts before the final newline. For "hi" the stored size is 29: the newline at 2
    // is found, and the 25 characters from 3 on are the checksum line.
    const std::size_t lineStart = stored.rfind('\n', stored.size() - 2);
    if (lineStart == std::string::npos) return std::nullopt;
    const std::string line = stored.substr(lineStart + 1, stored.size() - lineStart - 2);
    const std::string text = stored.substr(0, lineStart);
    if (line != kSumPrefix + Checksum(text)) return std::nullopt;
    return text;
}

std::optional<std::string> KeptFile::Read(Source* from) const {
    if (from) *from = Source::None;
    bool mainPresent = false, backupPresent = false;
    if (auto text = ReadCopy(path_, mainPresent)) {
        if (from) *from = Source::Main;
        return text;
    }
    if (mainPresent) LogWarn(Cat(path_, " is damaged; trying its backup copy ", BackupPath()));
    auto text = ReadCopy(BackupPath(), backupPresent);
    if (!text) {
        if (backupPresent) LogWarn(Cat("the backup copy ", BackupPath(), " is damaged as well"));
        return std::nullopt;
    }
    if (from) *from = Source::Backup;
    LogWarn(Cat("read ", path_, " from its backup copy and wrote it back"));
    if (!WriteTextFileAtomic(path_, Seal(*text), kMode)) LogError(Cat("cannot write ", path_));
    return text;
}

bool KeptFile::Write(const std::string& text) const {
    const std::string sealed = Seal(text);
    // The file first: a crash between the two writes leaves a sound file and
    // the previous backup, both readable.
    if (!WriteTextFileAtomic(path_, sealed, kMode)) {
        LogError(Cat("cannot write ", path_));
        return false;
    }
    // A failed backup does not fail the call, since the main file already holds the new text.
    if (!WriteTextFileAtomic(BackupPath(), sealed, kMode)) LogError(Cat("cannot write the backup copy ", BackupPath()));
    return true;
}

}  // namespace rt
