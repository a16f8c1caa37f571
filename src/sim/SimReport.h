#pragma once
// arena-sim's figures: the player's results per stage, per mission and per
// map (win rate with a 95 % interval, how the matches ended, lengths); per
// hero and per hero × difficulty (win rate, placing, kills, deaths, damage,
// props, levels); per hero's skill (uses, hits, damage); per match (length,
// outcome, winner); and the files a designer reads: CSV, JSON and one
// self-contained HTML page (inline SVG, no scripts, nothing fetched). The page
// is written in SimReportPage.cpp.
//
// Outcomes, from the player's side: "win" the player's hero was the last one
// standing, "loss" the player's hero died (the match stops there, as in the
// game: nobody wins it), "draw" arena-sim's --time-limit stopped the match.
// Apart from how it ended, a match counts under "time limit" when it ended
// after the game's own time limit ("MatchTimeLimit"), in the squeeze of its
// safe area.
//
// Fairness: a hero is flagged when its whole win-rate interval lies above or
// below the fair share, the share every fighter would have if all heroes
// were equal (all wins over all fighter appearances of the run, so matches
// stopped by the player's death or the time limit count alike for everyone).
// A hero × difficulty row is judged against the share its own matches
// offered instead (each appearance brings its match's wins over its
// fighters): difficulties play in different missions, and a fighter among
// five wins far more often than one among ten, whatever its difficulty.

#include "sim/SimMatch.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

struct Interval {
    double rate = 0, lo = 0, hi = 0;
};

// Wilson score interval at 95 % for `wins` out of `n`; all zero for n = 0.
Interval WinInterval(int wins, int n);

struct Tally {
    int appearances = 0, wins = 0;
    Interval win;
    double placing = 0, kills = 0, deaths = 0, dealt = 0, taken = 0, props = 0, level = 0;  // means
    std::map<int, double> bySkill;  // mean damage per appearance
    double fair = 0;                // the share of wins the row's own matches offered
    std::string flag;               // "" fair, "strong" or "weak"
};

// The player's matches of one stage, mission or map.
struct Outcomes {
    int matches = 0, wins = 0, losses = 0, draws = 0;
    int squeezed = 0;  // ended after the game's time limit (also counted as won or out)
    Interval win;              // the player's win rate
    double medianSeconds = 0;  // match length
    double seconds = 0;        // summed match lengths
    int hitsOnPlayer = 0;      // summed over the matches
    double hitsOnPlayerPerMinute = 0;
    std::string map;           // missions: the map it plays on
};

// One skill of one hero, over the hero's appearances (every fighter playing it).
// Hit kinds that are no skill of the hero's (props, bumps, knock-backs) have no uses.
struct SkillTally {
    int appearances = 0;  // fighter appearances of the hero
    int uses = 0;         // releases
    int hits = 0;         // hits that did damage (one per fighter struck)
    int connects = 0;     // releases that struck at least one fighter
    double damage = 0;    // after the victims' defence
    double maxReleaseShare = 0;  // the most one release did to one victim, over its full hit points
};

struct Summary {
    int matches = 0, wins = 0, losses = 0, draws = 0;
    int squeezed = 0;  // ended after the game's time limit (also counted as won or out)
    double fairShare = 0;
    double meanSeconds = 0, medianSeconds = 0;
    double gameSeconds = 0, wallSeconds = 0;  // summed over matches
    std::map<int, Tally> byHero;
    // (hero, difficulty), opponents only; each judged by its own `fair`.
    std::map<std::pair<int, int>, Tally> byHeroDifficulty;
    std::map<int, Outcomes> byStage, byMission;
    std::map<std::string, Outcomes> byMap;
    std::map<std::pair<int, int>, SkillTally> bySkill;  // (hero, RoleSkillType value)
    // The largest share of a victim's full hit points one release took, and whose skill it was.
    double maxReleaseShare = 0;
    std::pair<int, int> maxReleaseSkill{-1, -1};
};

// A skill's rates: hits per use, releases that struck per use, damage per
// hit, damage and uses per appearance.
struct SkillRates {
    double hitRate = 0, connectRate = 0, perHit = 0, perMatch = 0, usesPerMatch = 0;
};
SkillRates Rates(const SkillTally& k);

// What each column of the files and tables means (results.json's "columns",
// the page's legend), in the files' column names.
std::vector<std::pair<std::string, std::string>> ColumnMeanings();

// Every flagged row of the hero and hero × difficulty tables, as "Kalto (strong)",
// "Garrak · difficulty 3 (weak)": what the report's banner names.
std::vector<std::string> FlaggedRows(const Summary& s);
// "skill 1".."skill 3" for a hero's own skills, "props, bumps", "knock-back" otherwise.
std::string SkillLabel(int skill);

Summary Summarise(const std::vector<MatchResult>& results);

// "Kalto", … for hero types 0..4; "#n" otherwise.
std::string HeroName(int hero);
// "behit", "behit_fly", "Kalto 1", … for hit kinds.
std::string SkillName(int skill);

// The terminal table printed at the end of a run.
std::string SummaryTable(const Summary& s);

// Writes matches.csv, heroes.csv, heroes_difficulty.csv, results.json and
// report.html into `dir` (made if missing). False with the reason.
bool WriteReports(const std::string& dir, const std::vector<MatchResult>& results, const Summary& s,
                  const std::string& runLine, std::string& error);

std::string HtmlReport(const std::vector<MatchResult>& results, const Summary& s, const std::string& runLine);

}  // namespace sim
