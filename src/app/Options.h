#pragma once
// Command-line options of `arena`.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool drawUnseen = false;  // --headless-draw: draw the interface no one sees (a check; layout is the same)
    int frames = -1;  // -1: run until quit
    float frameTime = 1.0f / 60.0f;  // game seconds per frame of a counted run (--frame-time)
    bool frameTimeGiven = false;     // --frame-time was on the command line
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string logLevel = "info";
    bool help = false;
    // Network settings flags (--server URL, ...), applied by app/Backend.
    std::vector<std::pair<std::string, std::string>> netFlags;
    // Window, screenshot and scripted input (app/PlatformSetup).
    int windowWidth = 540;
    int windowHeight = 960;
    int safeArea[4] = {0, 0, 0, 0};  // --safe-area T,R,B,L: pixels the interface keeps clear at each edge
    bool gles = false;        // --gl es3: an OpenGL ES 3.0 context, as phones have (else desktop GL 3.3 core)
    int shadowMapSide = 0;    // --shadow-map N: the shadow map's side in texels (0: the display's default)
    std::string screenshot;   // PNG of the last of --frames N frames
    std::string inputScript;  // scripted touch and key events
    std::string recordFile;   // --record FILE: the run's input, written as a script
    std::string scene;        // first scene instead of "Boot" (test scenes)
    bool quickMatch = false;  // start a match as soon as the login is in (developer aid)
    int stage = -1;           // --stage N: the stage --quick-match plays (-1: the account's)
    int hero = -1;            // --hero N: the hero --quick-match plays (-1: the account's skin)
    bool debugKeys = false;
    std::string language;     // --lang L: this run's language (empty: the saved or the system's)   // --debug-keys: the "A" key's developer shortcuts
};

// Parses argv. On a bad or unknown flag returns false with the reason in `error`.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();
