/*
 * Turns the command line into AppOptions, or into an error text for the first argument it cannot
 * accept. ParseOptions() walks the arguments once, and the small parsers above it check that
 * numbers are complete and in range before they are narrowed to int. Rules that involve several
 * flags are checked after the walk, so the order of the flags does not matter to them. Network
 * flags are tested here but only collected, to be applied later over the settings file.
 */
#include "app/Options.h"
#include "data/GameEnums.h"
#include "frame/TextTable.h"

#include "net/NetSettings.h"
#include "platform/render/Display.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A whole decimal number in [lo, hi]: no sign unless lo is negative, no
// spaces, nothing after it, and nothing that wraps around.
bool ParseInt(const char* text, long long& out, long long lo, long long hi) {
    // strtoll skips leading white space by itself, so " 5" has to be turned away here. Empty text
    // would convert to 0 with nothing left over and pass as a number.
    if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    // "12x" fails because end stops at the x, and 99999999999999999999 fails through ERANGE. The
    // number is stored in out even when the result is false, so callers may use it only after
    // true.
    return *end == '\0' && errno != ERANGE && out >= lo && out <= hi;
}

bool ParseUnsigned(const char* text, std::uint64_t& out) {
    // The first character must be a digit because strtoull accepts a minus sign and wraps: "-1"
    // would become 18446744073709551615.
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

// Splits at the first lower-case x, so "540x960" gives 540 and 960. In "540x960x2" the second part
// is "960x2", which ParseInt refuses. Both sides must lie in 16 to 8192, and w and h are written
// only when both pass.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!ParseInt(text.substr(0, x).c_str(), a, 16, 8192) || !ParseInt(text.substr(x + 1).c_str(), b, 16, 8192))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// "T,R,B,L": four whole numbers of pixels.
bool ParseSafeArea(const std::string& text, int (&out)[4]) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // One comparison covers both wrong counts: a comma must follow each of the first three
        // numbers and none may follow the fourth. "1,2,3" fails at the third number and
        // "1,2,3,4,5" at the fourth.
        if ((comma == std::string::npos) != (i == 3)) return false;
        long long n = 0;
        if (!ParseInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str(), n, 0, 4096))
            return false;
        // Values are stored as they are read, so a failure further on leaves the earlier ones
        // changed.
        out[i] = static_cast<int>(n);
        // For "80,0,60,0" the first comma is at 2, so the next number starts at 3. After the
        // fourth number comma is npos and the sum wraps to 0, but the loop ends before start is
        // used again.
        start = comma + 1;
    }
    return true;
}

}  // namespace

// The ranges and defaults here are plain text. ParseOptions() checks --hero against kRoleKingCount
// and --shadow-map against rt::ShadowMapSide, so a change to those has to be carried over by hand.
const char* UsageText() {
    return "usage: arena [options]\n"
           "  --headless          no window, no GPU, no audio device\n"
           "  --headless-draw     with --headless: draw the interface into the unseen canvas too (by\n"
           "                      default it is only laid out; a check that skipping the drawing changes nothing)\n"
           "  --frames N          run N frames, then exit 0\n"
           "  --frame-time S      game seconds per frame of a --frames run (default 1/60)\n"
           "  --seed N            seed of the game's random source (reproducible runs)\n"
           "  --data-dir DIR      where the player's data lives (default $XDG_DATA_HOME/arena)\n"
           "  --log-level LEVEL   debug, info, warn, error or off (default info)\n"
           "  --server URL        the game backend's base address (default: the bundled backend, in-process)\n"
           "  --access-key KEY    the backend's application key (sKey)\n"
           "  --alphabet CHARS    the 36 characters of the encoded form's filler\n"
           "  --sdk-login-url URL base address of the platform SDK login (default: the backend's)\n"
           "  --sdk-event-url URL base address of the platform SDK event log (default: the backend's)\n"
           "  --ca-file FILE      extra trusted certificates (PEM) for a self-hosted HTTPS backend\n"
           "                      (these also come from net.json in the data folder)\n"
           "  --window WxH        window size in points (default 540x960, portrait)\n"
           "  --safe-area T,R,B,L pixels at the top, right, bottom and left edges that the interface keeps\n"
           "                      clear (a phone's notch, corners, gesture bar); default 0,0,0,0\n"
           "  --gl API            gl33 (desktop OpenGL 3.3 core, default) or es3 (OpenGL ES 3.0, as on phones)\n"
           "  --shadow-map N      the shadow map's side in texels, 256 to 4096 (default 1024)\n"
           "  --screenshot FILE   write the last frame of --frames N as a PNG (needs a window)\n"
           "  --input FILE        scripted touch and key events (see platform/render/InputScript.h)\n"
           "  --record FILE       write this run's touches, keys, frame times and seed as a script\n"
           "                      that replays it exactly with --input FILE\n"
           "  --scene NAME        start in content/scenes/NAME.json instead of Boot\n"
           "  --quick-match       developer aid: log in and start a match on the account's stage at once\n"
           "  --stage N           with --quick-match: play stage N instead of the account's\n"
           "  --hero N            with --quick-match: play hero N (0-4) on its first skin\n"
           "  --lang L            show the game in language L (zh, en) this run, whatever the saved choice\n"
           "  --debug-keys        developer aid: the A key replays the SDK login and knocks fighters flying\n"
           "  --help              this text\n";
}

// Stops at the first error, with out already holding the flags before it. When a flag is repeated
// the last value wins, except for network flags, which are all kept in order.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it as a flag. The next argument is
        // taken whatever it looks like: "--data-dir --headless" names a folder called --headless.
        // At the end of the line it sets error and returns null.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--headless-draw") {
            out.drawUnseen = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            // The upper limit is the largest int, so the cast below loses nothing. The return uses
            // the comma operator: it sets error, then returns false.
            if (!ParseInt(v, n, 0, std::numeric_limits<int>::max()))
                return error = "--frames needs a whole number of frames from 0 to 2147483647", false;
            out.frames = static_cast<int>(n);
        } else if (a == "--frame-time") {
            const char* v = value("--frame-time");
            if (!v) return false;
            char* end = nullptr;
            double t = std::strtod(v, &end);
            // strtod reads no fractions, so "1/60" stops at the slash and is refused; 0.0167 is
            // accepted. Writing !(t > 0.0) instead of t <= 0.0 also refuses NaN, and catches empty
            // text, which converts to 0.
            if (*end != '\0' || !(t > 0.0) || t > 0.333) return error = "--frame-time needs seconds between 0 and 0.333", false;
            out.frameTime = static_cast<float>(t);
            // Lets a reader tell a frame time that was asked for from the default, even when the
            // two are equal.
            out.frameTimeGiven = true;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            std::uint64_t seed = 0;
            if (!ParseUnsigned(v, seed)) return error = "--seed needs a whole number from 0 to 18446744073709551615", false;
            out.seed = seed;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            out.dataDir = v;
        } else if (a == "--log-level") {
            const char* v = value("--log-level");
            if (!v) return false;
            // The level's name is stored unchecked, so a misspelt one gives no usage error here.
            out.logLevel = v;
        } else if (NetSettings::IsFlag(a)) {
            const char* v = value(a.c_str());
            if (!v) return false;
            // A bad value is a usage error like any other flag's; the settings
            // file it combines with is checked when the backend starts.
            NetSettings probe;
            // A fresh probe for each flag means the value is validated over the defaults alone,
            // without the network flags before it. The flag's name is put in front of the error so
            // the user can see which one was refused.
            if (!probe.ApplyFlag(a, v, error) || !probe.Validate(error)) return error = a + ": " + error, false;
            out.netFlags.emplace_back(a, v);
        } else if (a == "--window") {
            const char* v = value("--window");
            if (!v) return false;
            if (!ParseWindowSize(v, out.windowWidth, out.windowHeight))
                return error = "--window needs WIDTHxHEIGHT, e.g. 540x960", false;
        } else if (a == "--screenshot" || a == "--input" || a == "--scene" || a == "--record") {
            // These four flags take their text unchecked. The conditional below yields the chosen
            // field itself, so the value is assigned straight into it; the last branch is
            // --record.
            const char* v = value(a.c_str());
            if (!v) return false;
            (a == "--screenshot" ? out.screenshot : a == "--input" ? out.inputScript : a == "--scene" ? out.scene : out.recordFile) = v;
        } else if (a == "--quick-match") {
            out.quickMatch = true;
        } else if (a == "--debug-keys") {
            out.debugKeys = true;
        } else if (a == "--lang") {
            const char* v = value("--lang");
            if (!v) return false;
            if (!text::IsLanguage(v))
                return error = std::string("unknown language ") + v + " for --lang; the languages are " +
                               text::LanguageList(),
                       false;
            out.language = v;
        } else if (a == "--stage") {
            const char* v = value("--stage");
            if (!v) return false;
            // The configuration's mission count is known only after the login,
            // which checks the stage against it.
            if (!ParseInt(v, n, 0, std::numeric_limits<int>::max()))
                return error = "--stage needs a whole number of zero or more", false;
            // A stage of zero or more also marks the flag as given, since the check after the loop
            // takes a negative stage or hero as not set.
            out.stage = static_cast<int>(n);
        } else if (a == "--hero") {
            const char* v = value("--hero");
            if (!v) return false;
            // Heroes count from zero, so the highest number is one less than kRoleKingCount.
            if (!ParseInt(v, n, 0, kRoleKingCount - 1))
                return error = "--hero needs a hero number from 0 to " + std::to_string(kRoleKingCount - 1), false;
            out.hero = static_cast<int>(n);
        } else if (a == "--safe-area") {
            const char* v = value("--safe-area");
            if (!v) return false;
            if (!ParseSafeArea(v, out.safeArea))
                return error = "--safe-area needs four pixel counts T,R,B,L from 0 to 4096, e.g. 80,0,60,0", false;
        } else if (a == "--gl") {
            const char* v = value("--gl");
            if (!v) return false;
            // Copied into a string so that the comparisons below are by content; comparing the
            // bare pointers would not be.
            const std::string api = v;
            if (api != "gl33" && api != "es3") return error = "--gl needs gl33 (desktop OpenGL 3.3) or es3 (OpenGL ES 3.0)", false;
            out.gles = api == "es3";
        } else if (a == "--shadow-map") {
            const char* v = value("--shadow-map");
            if (!v) return false;
            if (!ParseInt(v, n, rt::ShadowMapSide::kMin, rt::ShadowMapSide::kMax))
                return error = "--shadow-map needs a side in texels from " + std::to_string(rt::ShadowMapSide::kMin) +
                               " to " + std::to_string(rt::ShadowMapSide::kMax),
                       false;
            out.shadowMapSide = static_cast<int>(n);
        } else if (a == "--help" || a == "-h") {
            // The walk goes on after --help, so a bad argument later in the line still ends in an
            // error.
            out.help = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Silently playing the account's stage or hero would look like the flag worked.
    if (!out.quickMatch && (out.stage >= 0 || out.hero >= 0))
        return error = std::string(out.stage >= 0 ? "--stage" : "--hero") + " only applies with --quick-match", false;
    // The order is top, right, bottom, left: entries 1 and 3 come off the width, 0 and 2 off the
    // height. A 540x960 window with 80,0,60,0 keeps 540 by 820 and passes; 0,300,0,230 would leave
    // a width of 10 and is refused.
    const int* in = out.safeArea;
    if (out.windowWidth - in[1] - in[3] < 16 || out.windowHeight - in[0] - in[2] < 16)
        return error = "--safe-area leaves too little of the window (at least 16 pixels each way must stay)", false;
    return true;
}
