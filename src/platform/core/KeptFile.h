#pragma once
// A small text file that must outlive crashes and damage (the account's
// identity on this device). Every write replaces the file atomically and then
// its backup copy "<path>.bak"; each copy ends in a checksum line, so a
// damaged copy is told apart from a sound one and the other is read instead.
// Both copies are readable by their owner alone (mode 0600).
//
//   rt::KeptFile f(Paths::Join(Paths::Data(), "identity.txt"));
//   if (auto text = f.Read()) ...;  f.Write("...");

#include <optional>
#include <string>

namespace rt {

class KeptFile {
public:
    explicit KeptFile(std::string path) : path_(std::move(path)) {}

    enum class Source { None, Main, Backup };

    // The text of the first sound copy, the file before its backup; nothing
    // when neither is. A damaged copy (unreadable, or its checksum does not
    // match) is logged with its path. A sound backup behind a damaged or
    // missing file is written back to the file.
    std::optional<std::string> Read(Source* from = nullptr) const;
    // Both copies; false (logged) when the file itself could not be written.
    bool Write(const std::string& text) const;

    const std::string& Path() const { return path_; }
    std::string BackupPath() const { return path_ + ".bak"; }

    // The stored form of `text` (its text and checksum line), and its reverse;
    // nothing when the checksum does not match.
    static std::string Seal(const std::string& text);
    static std::optional<std::string> Unseal(const std::string& stored);

private:
    std::string path_;
};

}  // namespace rt
