#pragma once
// One headless match of arena-sim on the game's own code: no window, no
// audio, no backend. SimWorld boots the game once per process (templates,
// clips, the configuration document read from a file, an account made up
// for the simulated player), and each match then runs in a fork of that
// booted process, so every match starts from exactly the same state and is
// reproducible from its seed alone, whatever ran before it.
//
// Every fighter is driven by the game's decision machine: opponents as in a
// real match, the player's hero in finger mode (its press, drag and release go
// through the touch path a finger uses). The match ends by the game's own
// rules (the player's death or the last survivor; once the game's own time
// limit passes, its safe area shrinks until one of those happens) or, at
// arena-sim's --time-limit, as a draw.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct MatchSpec {
    int index = 0;            // the match's number in the run
    std::uint64_t seed = 1;   // everything random in the match follows from it
    int stage = 0;            // the stage played (the mission is the table's for it)
    int playerHero = 0;       // RoleKingType of the player's hero
    std::vector<int> heroes;  // hero types opponents are drawn from; empty: the mission's own
    int difficulty = 0;       // every opponent's AI difficulty; 0: drawn from the mission's range
    int playerDifficulty = 0; // the player's hero's AI difficulty; 0: drawn as an opponent's
    int level = 11;           // the simulated player's account level (opponents' strength scales)
    double timeLimit = 600;   // game seconds before the match is stopped as a draw
    float frameTime = 1.0f / 30.0f;
};

struct FighterResult {
    std::string id;
    int hero = 0;
    bool player = false;
    int difficulty = 0;  // opponents: the AI difficulty played; the player: 0
    int placing = 0;     // 1 = last survivor; survivors of a stopped match share the best free place
    bool won = false;    // the match's last survivor
    int kills = 0;
    int deaths = 0;
    // dealt: the attack output of the fighter's hits before the victim's defence;
    // taken: the damage booked on the fighter, after its defence.
    double damageDealt = 0, damageTaken = 0;
    // By RoleSkillType value: damage after the victim's defence, hits that did
    // damage (each fighter struck counts), and releases (own skills only).
    std::map<int, double> damageBySkill;
    std::map<int, int> hitsBySkill;
    std::map<int, int> usesBySkill;
    // Own skills: releases that struck at least one fighter, and the most one
    // release did to one victim as a share of that victim's full hit points.
    std::map<int, int> connectsBySkill;
    std::map<int, double> maxReleaseShareBySkill;
    int props = 0;
    int level = 0;  // the highest in-match level reached
};

struct MatchResult {
    int index = 0;
    std::uint64_t seed = 0;
    int stage = 0, mission = 0;
    std::string map;
    double seconds = 0;      // game time from the start to the end
    std::string outcome;     // "win" (the player survived), "loss" (the player died), "draw" (stopped at --time-limit)
    bool squeezed = false;   // it ended after the game's own time limit, while or after the safe area shrank
    std::string winnerId;    // the last survivor's id; empty when nobody was left alone
    int winnerHero = -1;
    std::vector<FighterResult> fighters;
    long long steps = 0;     // frames stepped
    double wallSeconds = 0;  // CPU wall time of the match loop
    int hitsOnPlayer = 0;    // hits that did damage on the player's hero, by anyone else
};

// One line of JSON and back (how a match's child process hands its result over).
std::string ToJson(const MatchResult& r);
bool FromJson(const std::string& line, MatchResult& out, std::string& error);

class SimWorld {
public:
    SimWorld();
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    // Boots the game headless with `configText` as the configuration document
    // and `appSettingText` as the remote settings. False with the reason.
    bool Boot(const std::string& configText, const std::string& appSettingText, std::string& error);

    // Plays one match in this process (call it in a fresh fork of a booted
    // world: a match leaves the world changed).
    MatchResult Run(const MatchSpec& spec);

    // Facts of the loaded document the options are checked against.
    int MissionCount() const;
    bool HasMission(int id) const;
    bool HasAiDifficulty(int difficulty) const;
    bool HasLevel(int level) const;

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace sim
