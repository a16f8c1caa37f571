/*
 * Turns arena-sim's arguments into a SimOptions and holds the help text, the hero lookup and the
 * seed derivation. ParseSimOptions walks the arguments once, taking a flag's value through a local
 * helper that moves the shared index on, and stops at the first problem with a reason in `error`.
 * Number and Real check text and range together. Fields are written as they are read, so after a
 * failed parse `out` may be partly changed. HeroByName resolves the --heroes list against the
 * spelling HeroName gives, while MatchSeed depends on its two arguments alone.
 */
#include "sim/SimOptions.h"

#include "sim/SimReport.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace sim {

// The pointer is to a string literal, so it stays valid and is not freed. The defaults quoted in
// the text are typed by hand: a changed default in SimOptions needs the same change here.
const char* SimUsage() {
    return "usage: arena-sim [--matches N] [--stage S | --mission ID] [--heroes Kalto,Tevrin,...]\n"
           "                 [--difficulty D] [--player-difficulty D] [--level L] [--seed N] [--jobs J]\n"
           "                 [--config FILE] [--app-setting FILE] [--out DIR] [--time-limit SECONDS]\n"
           "                 [--frame-time S] [--quiet] [--log]\n"
           "  Plays N headless matches on the game's own code, every fighter (the player's hero too)\n"
           "  driven by the game's AI, and writes matches.csv, heroes.csv, heroes_difficulty.csv,\n"
           "  stages.csv, missions.csv, maps.csv, skills.csv, results.json and report.html into DIR\n"
           "  (default sim-out).\n"
           "  --matches N       matches to play (default 200)\n"
           "  --stage S         play stage S only (0 .. missions-1); default: every mission in turn\n"
           "  --mission ID      play the mission with id ID only\n"
           "  --heroes LIST     heroes taking part (the player's hero goes round the list; opponents\n"
           "                    are drawn from it); default: all five\n"
           "  --difficulty D    every opponent plays AI difficulty D; default: the mission's range\n"
           "  --player-difficulty D  the AI difficulty the player's hero plays in every mission\n"
           "                    (default 3; 0: drawn from the mission's range like an opponent's)\n"
           "  --level L         the simulated player's account level (opponents' strength); default 11\n"
           "  --seed N          the run's seed (default 1); match i always plays the same with it\n"
           "  --jobs J          matches played at once, one process each (default: the core count)\n"
           "  --config FILE     the configuration document (default: the shipped one)\n"
           "  --app-setting FILE  the remote settings (default: the shipped ones)\n"
           "  --out DIR         where the reports go (default sim-out; made when missing)\n"
           "  --time-limit S    game seconds before a match is stopped as a draw (default 600)\n"
           "  --frame-time S    game seconds per frame (default 1/30; the battle's own steps are fixed)\n"
           "  --quiet           no progress line on stderr (the summary and the files as usual)\n"
           "  --log             the matches' game log on stderr (off by default: it is long)\n"
           "  --help            this text\n"
           "  Exit status: 0 done, 1 some matches failed to run, 2 bad options or document.\n";
}

// Names are tried first and must match in full length, so "Kal" finds nothing. A single digit is
// the fallback: "3" gives 3, while "5" and "03" end at -1.
int HeroByName(const std::string& name) {
    for (int h = 0; h < 5; ++h) {
        const std::string n = HeroName(h);
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size(); ++i) {
            // The casts matter because tolower is undefined for negative values, which non-ASCII
            // bytes become where char is signed.
            if (std::tolower(static_cast<unsigned char>(n[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
                same = false;
                break;
            }
        }
        if (same) return h;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '4') return name[0] - '0';
    return -1;
}

// Each step can be undone modulo 2^64, so two different indexes under one seed never get the same
// match seed. Changing a constant or a shift changes what every recorded seed replays.
std::uint64_t MatchSeed(std::uint64_t seed, int index) {
    // Without the + 1, seed 0 and match 0 would give z = 0, which the mixing below leaves at 0.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

namespace {

// The whole text must be the number: "12x" stops early, and blanks, a leading plus or an empty
// text fail. `out` is already overwritten when only the range check fails, so "0" for --matches
// stores 0 and then returns false.
template <typename T>
bool Number(const char* text, T lo, T hi, T& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// `end != text` refuses an empty value and `*end` refuses trailing characters. "nan" parses but
// fails both comparisons, and "inf" fails the upper bound.
bool Real(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text && out >= lo && out <= hi;
}

}  // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures `i` by reference, so taking the value also keeps the loop from reading it as an
        // option. Null means `error` is already set.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "-h" || a == "--help") {
            out.help = true;
        } else if (a == "--quiet") {
            out.quiet = true;
        } else if (a == "--log") {
            out.log = true;
        } else if (a == "--matches") {
            if (!(v = value("--matches"))) return false;
            // The comma operator stores the message and then makes the return value false; the
            // other checks use the same form.
            if (!Number(v, 1, 1000000, out.matches)) return error = "--matches needs a whole number from 1 to 1000000", false;
        } else if (a == "--stage") {
            if (!(v = value("--stage"))) return false;
            // Parsed into a local because the field is an optional, which stays unset unless the
            // number passes.
            int s = 0;
            if (!Number(v, 0, 1000000, s)) return error = "--stage needs a whole number of zero or more", false;
            out.stage = s;
        } else if (a == "--mission") {
            if (!(v = value("--mission"))) return false;
            int m = 0;
            if (!Number(v, 1, 1000000, m)) return error = "--mission needs a mission id (a whole number from 1)", false;
            out.mission = m;
        } else if (a == "--heroes") {
            if (!(v = value("--heroes"))) return false;
            std::string list = v, piece;
            // A repeated --heroes replaces the earlier list. Duplicates inside one list are kept.
            out.heroes.clear();
            // Runs one past the last character so the final name is flushed without a comma:
            // "Kalto,Tevrin" flushes at 5 and at 12. An empty piece is looked up too, so a
            // trailing comma is refused.
            for (std::size_t p = 0; p <= list.size(); ++p) {
                if (p == list.size() || list[p] == ',') {
                    const int h = HeroByName(piece);
                    if (h < 0) return error = "--heroes: no hero is called \"" + piece + "\" (Kalto, Tevrin, Misola, Garrak, Ombrel)", false;
                    out.heroes.push_back(h);
                    piece.clear();
                } else {
                    piece += list[p];
                }
            }
        } else if (a == "--difficulty") {
            if (!(v = value("--difficulty"))) return false;
            if (!Number(v, 1, 100, out.difficulty)) return error = "--difficulty needs a whole number from 1", false;
        } else if (a == "--player-difficulty") {
            if (!(v = value("--player-difficulty"))) return false;
            // Zero is a real choice here, whereas --difficulty refuses it and reaches its 0 only
            // by being left out.
            if (!Number(v, 0, 100, out.playerDifficulty))
                return error = "--player-difficulty needs a whole number (0: the mission's range)", false;
        } else if (a == "--level") {
            if (!(v = value("--level"))) return false;
            if (!Number(v, 1, 100000, out.level)) return error = "--level needs a whole number from 1", false;
        } else if (a == "--seed") {
            if (!(v = value("--seed"))) return false;
            // The type is spelled out because 0 and UINT64_MAX would deduce two different types
            // for T.
            if (!Number<std::uint64_t>(v, 0, UINT64_MAX, out.seed)) return error = "--seed needs a whole number of zero or more", false;
        } else if (a == "--jobs") {
            if (!(v = value("--jobs"))) return false;
            if (!Number(v, 1, 512, out.jobs)) return error = "--jobs needs a whole number from 1 to 512", false;
        } else if (a == "--config") {
            if (!(v = value("--config"))) return false;
            out.config = v;
        } else if (a == "--app-setting") {
            if (!(v = value("--app-setting"))) return false;
            out.appSetting = v;
        } else if (a == "--out") {
            if (!(v = value("--out"))) return false;
            out.out = v;
            if (out.out.empty()) return error = "--out needs a folder", false;
        } else if (a == "--time-limit") {
            if (!(v = value("--time-limit"))) return false;
            if (!Real(v, 1, 86400, out.timeLimit)) return error = "--time-limit needs game seconds from 1 to 86400", false;
        } else if (a == "--frame-time") {
            if (!(v = value("--frame-time"))) return false;
            if (!Real(v, 0.005, 0.1, out.frameTime)) return error = "--frame-time needs game seconds per frame from 0.005 to 0.1", false;
        } else {
            return error = "unknown option " + a, false;
        }
    }
    // Tested after the loop so the order of the flags does not matter. It asks whether the
    // optionals are set, not their values, so --stage 0 still conflicts with --mission.
    if (out.stage && out.mission) return error = "--stage and --mission name the same thing: give one", false;
    return true;
}

}  // namespace sim
