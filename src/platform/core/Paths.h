#pragma once
// Where the game reads its content and keeps its data.
//   content:   authored data (templates, scenes, UI packages, configuration)
//   generated: build-time products (synthesised clips, icons)
//   data:      the player's own files (key-value store, log, embedded backend db)

#include <string>

namespace rt {

struct Paths {
    // $ARENA_CONTENT_DIR, else the source tree's content/ the build was made from.
    static const std::string& Content();
    // $ARENA_GENERATED_DIR, else the build tree's generated/.
    static const std::string& Generated();
    // --data-dir, else $XDG_DATA_HOME/arena, else ~/.local/share/arena. Created on demand.
    static const std::string& Data();
    // The user's data home all our programs keep their folders in:
    // $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
    static std::string DataHome();

    static void SetContent(std::string dir);
    static void SetGenerated(std::string dir);
    static void SetData(std::string dir);

    // Creates the folder and its parents; false (with a log line) on failure.
    static bool EnsureDir(const std::string& dir);
    static std::string Join(const std::string& a, const std::string& b);
};

// Whole file as text; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);
// Writes through a temporary file, flushed to disk, and a rename, so readers
// never see half a file and a crash leaves the old text or the new one.
// `mode` is the new file's permission bits (0600: the owner's alone).
bool WriteTextFileAtomic(const std::string& path, const std::string& text, unsigned mode = 0644);

}  // namespace rt
