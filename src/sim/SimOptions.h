#pragma once
// arena-sim's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SimOptions {
    int matches = 200;
    std::optional<int> stage;    // --stage S
    std::optional<int> mission;  // --mission ID
    std::vector<int> heroes;     // --heroes a,b,...; empty: all five
    int difficulty = 0;          // --difficulty D; 0: each opponent's drawn from the mission's range
    // --player-difficulty D: the AI row the player's hero plays, the same in
    // every mission so that the missions, not the player, change; 0: drawn
    // from the mission's range like an opponent's.
    int playerDifficulty = kPlayerDifficulty;
    static constexpr int kPlayerDifficulty = 3;
    int level = 11;              // --level L: the simulated player's account level
    std::uint64_t seed = 1;
    int jobs = 0;                // 0: the machine's core count
    std::string config;          // --config FILE; empty: the shipped document
    std::string appSetting;      // --app-setting FILE; empty: the shipped remote settings
    std::string out = "sim-out";
    double timeLimit = 600;      // game seconds
    double frameTime = 1.0 / 30; // game seconds per frame
    bool quiet = false;          // no progress line
    bool log = false;            // the game's log on stderr
    bool help = false;
};

// False with a one-line reason for anything malformed or out of range.
bool ParseSimOptions(int argc, char** argv, SimOptions& out, std::string& error);
const char* SimUsage();

// "Kalto" (any case) or the hero's number; -1 when it names no hero.
int HeroByName(const std::string& name);

// The seed of match i of a run seeded `seed` (well mixed, so neighbouring
// matches share nothing).
std::uint64_t MatchSeed(std::uint64_t seed, int index);

}  // namespace sim
