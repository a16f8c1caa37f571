/*
 * Reduces a run's match results to statistics per hero, skill, stage, mission and map, and renders
 * them as console text, CSV, JSON and HTML. Summarise makes one pass over the matches, where Add
 * and Count collect sums, and then Finish and FinishOutcomes turn those into means, intervals and
 * flags. The writers take the finished Summary and change nothing in it. Balance flags compare a
 * row's win interval with a fair share, so the shares have to be known before the rows are judged.
 * Column names are repeated across the CSV headers, the JSON builders and ColumnMeanings, and have
 * to be changed together.
 */
#include "sim/SimReport.h"

#include "sim/SimReportText.h"

#include "battle/RoleSkillType.h"
#include "data/GameEnums.h"

#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace sim {

using text::Fixed;
using text::Pct;

// Wilson score interval at 95 %, which stays usable for few matches and for rates near 0 or 1. For
// 5 wins of 10 the centre is 0.5 and the half width about 0.263, giving 0.237 to 0.763. For 0 of
// 10 it still reaches up to about 0.278, so a short losing streak proves little. No matches gives
// a default Interval.
Interval WinInterval(int wins, int n) {
    if (n <= 0) return {};
    const double z = 1.96, p = static_cast<double>(wins) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
    // At 0 or n wins the centre and half width meet a bound exactly, so rounding could otherwise
    // land just outside 0 to 1.
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// The range is tested before the cast, and an unknown number becomes text such as "#7" instead of
// failing.
std::string HeroName(int hero) {
    return hero >= 0 && hero < kRoleKingCount ? EnumName(static_cast<RoleKingType>(hero)) : "#" + std::to_string(hero);
}

// Includes the hero, so the names stay distinct when used as keys of damage_by_skill. The two hit
// kinds handled first keep their enum names.
std::string SkillName(int skill) {
    const auto kind = static_cast<RoleSkillType>(skill);
    if (kind == RoleSkillType::behit || kind == RoleSkillType::behit_fly) return EnumName(kind);
    RoleKingType hero{};
    int n = 0;
    // The count test comes first so that a number past the enum's end never reaches
    // HeroOfSkillKind and falls through to the "#" form.
    if (skill < kRoleSkillTypeCount && HeroOfSkillKind(kind, hero, n))
        return HeroName(static_cast<int>(hero)) + " " + std::to_string(n);
    return "#" + std::to_string(skill);
}

// For rows that already name the hero in a column of their own, so the hero is left out. One label
// contains a comma, which is why the CSV writer passes it through CsvField.
std::string SkillLabel(int skill) {
    const auto kind = static_cast<RoleSkillType>(skill);
    if (kind == RoleSkillType::behit) return "props, bumps";
    if (kind == RoleSkillType::behit_fly) return "knock-back";
    RoleKingType hero{};
    int n = 0;
    if (skill < kRoleSkillTypeCount && HeroOfSkillKind(kind, hero, n)) return "skill " + std::to_string(n);
    return SkillName(skill);
}

SkillRates Rates(const SkillTally& k) {
    SkillRates r;
    r.hitRate = k.uses > 0 ? static_cast<double>(k.hits) / k.uses : 0;
    r.connectRate = k.uses > 0 ? static_cast<double>(k.connects) / k.uses : 0;
    r.perHit = k.hits > 0 ? k.damage / k.hits : 0;
    r.perMatch = k.appearances > 0 ? k.damage / k.appearances : 0;
    r.usesPerMatch = k.appearances > 0 ? static_cast<double>(k.uses) / k.appearances : 0;
    return r;
}

// Relies on the flags Finish has set, so it needs a finished Summary. A hero can appear both for
// its overall row and for single difficulties.
std::vector<std::string> FlaggedRows(const Summary& s) {
    std::vector<std::string> out;
    for (const auto& [hero, t] : s.byHero) {
        if (!t.flag.empty()) out.push_back(HeroName(hero) + " (" + t.flag + ")");
    }
    for (const auto& [key, t] : s.byHeroDifficulty) {
        if (!t.flag.empty())
            out.push_back(HeroName(key.first) + " · difficulty " + std::to_string(key.second) + " (" + t.flag + ")");
    }
    return out;
}

namespace {

// `share`: the wins of the fighter's match over its fighters.
void Add(Tally& t, const FighterResult& f, double share) {
    // Everything here is a running sum; Finish divides it by the appearances later.
    ++t.appearances;
    // Summing the share per appearance gives the row its own expected win rate. One match of four
    // with a winner (0.25) and one without a winner (0) sum to 0.25, which Finish averages to
    // 0.125.
    t.fair += share;
    t.wins += f.won ? 1 : 0;
    t.placing += f.placing;
    t.kills += f.kills;
    t.deaths += f.deaths;
    t.dealt += f.damageDealt;
    t.taken += f.damageTaken;
    t.props += f.props;
    t.level += f.level;
    for (const auto& [skill, d] : f.damageBySkill) t.bySkill[skill] += d;
}

// Judged against `against`, or without it against the row's own fair share.
void Finish(Tally& t, std::optional<double> against) {
    // A row without appearances divides by 1, which leaves its zeros alone.
    const double n = t.appearances > 0 ? t.appearances : 1;
    // Divides in place, so a second call on the same row would shrink the means again. Wins and
    // appearances stay counts because WinInterval needs them.
    for (double* v : {&t.placing, &t.kills, &t.deaths, &t.dealt, &t.taken, &t.props, &t.level}) *v /= n;
    for (auto& [skill, d] : t.bySkill) d /= n;
    t.fair /= n;
    t.win = WinInterval(t.wins, t.appearances);
    // Has to follow the division of t.fair above, or the fallback would be a sum and not a rate.
    const double fair = against ? *against : t.fair;
    // No wins in the whole run (every match stopped) gives no fair share to judge by.
    if (t.appearances == 0 || fair <= 0) return;
    // A flag needs the whole interval on one side of the fair share. At a share of 0.25, 40 wins
    // of 100 have a lower bound near 0.309 and are "strong", while 30 of 100 reach down to about
    // 0.219 and stay unflagged. The tiny margin keeps rounding from deciding a tie.
    constexpr double kEps = 1e-9;
    if (t.win.lo > fair + kEps) t.flag = "strong";
    if (t.win.hi < fair - kEps) t.flag = "weak";
}

}  // namespace

namespace {

// An outcome other than "win" or "loss" counts as a draw, so the three counts add up to the
// matches. The lengths are kept one by one because a median cannot be taken from a running sum.
void Count(Outcomes& o, const MatchResult& r, std::vector<double>& lengths) {
    ++o.matches;
    if (r.outcome == "win") ++o.wins;
    else if (r.outcome == "loss") ++o.losses;
    else ++o.draws;
    if (r.squeezed) ++o.squeezed;
    lengths.push_back(r.seconds);
    o.seconds += r.seconds;
    o.hitsOnPlayer += r.hitsOnPlayer;
}

// Takes a copy so that sorting leaves the caller's vector in order. For an even count it returns
// the upper of the two middle values: 10, 20, 30, 40 gives 30.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both maps are expected to share their keys; a key absent from `lengths` would be added there
// with an empty list and a median of 0.
template <typename K>
void FinishOutcomes(std::map<K, Outcomes>& rows, std::map<K, std::vector<double>>& lengths) {
    for (auto& [k, o] : rows) {
        o.win = WinInterval(o.wins, o.matches);
        o.medianSeconds = Median(lengths[k]);
        // A rate over the summed time, so long matches weigh more than short ones: 12 hits in 240
        // seconds give 3 per minute.
        o.hitsOnPlayerPerMinute = o.seconds > 0 ? o.hitsOnPlayer * 60.0 / o.seconds : 0;
    }
}

}  // namespace

// Works in two phases, since shares and means need the totals of the complete run. An empty result
// list skips the loops and leaves the counts, the fair share and the lengths at zero.
Summary Summarise(const std::vector<MatchResult>& results) {
    Summary s;
    s.matches = static_cast<int>(results.size());
    std::vector<double> lengths;
    std::map<int, std::vector<double>> stageLengths, missionLengths;
    std::map<std::string, std::vector<double>> mapLengths;
    int wins = 0, appearances = 0;
    for (const auto& r : results) {
        if (r.outcome == "win") ++s.wins;
        else if (r.outcome == "loss") ++s.losses;
        else ++s.draws;
        if (r.squeezed) ++s.squeezed;
        // Indexing creates the row and its list of lengths together on first sight, which keeps
        // the keys of the two maps in step for FinishOutcomes.
        Count(s.byStage[r.stage], r, stageLengths[r.stage]);
        Count(s.byMission[r.mission], r, missionLengths[r.mission]);
        // Overwritten by every match, so a mission is reported with the map of its last match in
        // the list.
        s.byMission[r.mission].map = r.map;
        Count(s.byMap[r.map], r, mapLengths[r.map]);
        lengths.push_back(r.seconds);
        s.gameSeconds += r.seconds;
        s.wallSeconds += r.wallSeconds;
        int matchWins = 0;
        for (const auto& f : r.fighters) matchWins += f.won ? 1 : 0;
        // Worked out once per match and credited to each of its fighters: one winner among four
        // gives 0.25 each, no winner gives 0.
        const double share = r.fighters.empty() ? 0.0 : static_cast<double>(matchWins) / r.fighters.size();
        // A fighter counts once for its hero and once for each of that hero's three skills, used
        // or not. Those skill numbers start at 2 + hero * 3, so hero 1 owns 5, 6 and 7.
        for (const auto& f : r.fighters) {
            Add(s.byHero[f.hero], f, share);
            // The player's fighter is left out, so a hero's difficulty rows describe opponents
            // only and may add up to fewer appearances than its overall row.
            if (!f.player) Add(s.byHeroDifficulty[{f.hero, f.difficulty}], f, share);
            // The hero's three skills always have a row, so one never used shows as such.
            for (int n = 0; n < 3; ++n) ++s.bySkill[{f.hero, 2 + f.hero * 3 + n}].appearances;
            // A kind outside the hero's three skills first gets its row in these loops, with no
            // appearances; that gap is filled after the match loop.
            for (const auto& [skill, d] : f.damageBySkill) s.bySkill[{f.hero, skill}].damage += d;
            for (const auto& [skill, n] : f.hitsBySkill) s.bySkill[{f.hero, skill}].hits += n;
            for (const auto& [skill, n] : f.usesBySkill) s.bySkill[{f.hero, skill}].uses += n;
            for (const auto& [skill, n] : f.connectsBySkill) s.bySkill[{f.hero, skill}].connects += n;
            for (const auto& [skill, v] : f.maxReleaseShareBySkill) {
                double& most = s.bySkill[{f.hero, skill}].maxReleaseShare;
                most = std::max(most, v);
                // The strict comparison keeps the earliest of equal releases as the record.
                if (v > s.maxReleaseShare) {
                    s.maxReleaseShare = v;
                    s.maxReleaseSkill = {f.hero, skill};
                }
            }
        }
        wins += matchWins;
        appearances += static_cast<int>(r.fighters.size());
    }
    // Pools all fighters: matches of 4 and 2 with one winner each give 2 / 6, about 0.333, and not
    // the mean of 0.25 and 0.5.
    s.fairShare = appearances ? static_cast<double>(wins) / appearances : 0.0;
    // Heroes are judged against the run's overall share, so s.fairShare has to be set first.
    for (auto& [h, t] : s.byHero) Finish(t, s.fairShare);
    // Difficulty rows may come from different mixes of matches, so each is judged against the
    // share of the matches it appeared in.
    for (auto& [k, t] : s.byHeroDifficulty) Finish(t, std::nullopt);
    FinishOutcomes(s.byStage, stageLengths);
    FinishOutcomes(s.byMission, missionLengths);
    FinishOutcomes(s.byMap, mapLengths);
    // Hit kinds that are no skill (props, bumps) count over all the hero's appearances.
    for (auto& [key, k] : s.bySkill) {
        // Zero marks a row that the three-skill count above did not touch. The hero's row exists,
        // because a fighter is added to byHero before its skills are, and Finish does not alter
        // the appearances. Without this, damage per match would come out as 0 for such kinds.
        if (k.appearances == 0) k.appearances = s.byHero[key.first].appearances;
    }
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        s.meanSeconds = s.gameSeconds / static_cast<double>(lengths.size());
        // Uses the same upper-middle rule as Median, on a list that can be sorted in place because
        // nothing needs its order any more.
        s.medianSeconds = lengths[lengths.size() / 2];
    }
    return s;
}

std::string SummaryTable(const Summary& s) {
    std::ostringstream o;
    o << "matches " << s.matches << "  player won " << s.wins << ", player out " << s.losses << ", stopped at --time-limit " << s.draws
      << " (ended after the game's time limit " << s.squeezed << ")  match length mean " << Fixed(s.meanSeconds) << " s, median " << Fixed(s.medianSeconds) << " s\n";
    o << "fair share of wins per fighter: " << Pct(s.fairShare) << "\n";
    // Shared by the header and the rows; snprintf cuts a longer line short instead of running past
    // the end. The column widths in the two format strings have to stay equal or the table shifts.
    char line[256];
    std::snprintf(line, sizeof line, "%-8s %6s %7s %17s %6s %6s %6s %8s %8s %6s %6s  %s\n", "hero", "seen", "wins",
                  "win rate (95%)", "place", "kills", "deaths", "dealt", "taken", "props", "level", "flag");
    o << line;
    for (const auto& [hero, t] : s.byHero) {
        std::string ci = Pct(t.win.rate) + " " + Fixed(t.win.lo * 100) + "-" + Fixed(t.win.hi * 100);
        // The temporary string behind the flag text lives until the end of this full expression,
        // so its c_str() is valid for the whole call.
        std::snprintf(line, sizeof line, "%-8s %6d %7d %17s %6.2f %6.2f %6.2f %8.0f %8.0f %6.2f %6.2f  %s\n",
                      HeroName(hero).c_str(), t.appearances, t.wins, ci.c_str(), t.placing, t.kills, t.deaths,
                      t.dealt, t.taken, t.props, t.level, t.flag.empty() ? "" : ("UNBALANCED: " + t.flag).c_str());
        o << line;
    }
    // A negative hero means no release set a record, and the line is dropped.
    if (s.maxReleaseSkill.first >= 0)
        o << "largest single release: " << Pct(s.maxReleaseShare) << " of a victim's full hit points ("
          << SkillName(s.maxReleaseSkill.second) << ")\n";
    o << "by mission: median length, opponents' hits on the player per minute:";
    for (const auto& [mission, m] : s.byMission)
        o << "  " << mission << ": " << Fixed(m.medianSeconds) << " s, " << Fixed(m.hitsOnPlayerPerMinute) << "/min";
    o << "\n";
    o << "player's win rate by stage:";
    for (const auto& [stage, m] : s.byStage)
        o << "  " << stage << ": " << Pct(m.win.rate) << " (" << Fixed(m.win.lo * 100) << "-" << Fixed(m.win.hi * 100) << ")";
    o << "\n";
    // Wall seconds are summed over the matches, so this is the speed of one match loop and does
    // not rise with parallel jobs: 6000 game seconds over 20 wall seconds print as 300x.
    if (s.gameSeconds > 0 && s.wallSeconds > 0)
        o << "speed: " << Fixed(s.gameSeconds / s.wallSeconds, 0) << "x real time (game seconds per wall second, match loops only)\n";
    return o.str();
}

namespace {

// A match without a winning hero leaves winner_hero blank but keeps the comma, so the later
// columns stay in place.
std::string MatchesCsv(const std::vector<MatchResult>& results) {
    std::ostringstream o;
    o << "index,seed,stage,mission,map,seconds,outcome,winner,winner_hero,fighters,steps,time_limit\n";
    for (const auto& r : results) {
        o << r.index << ',' << r.seed << ',' << r.stage << ',' << r.mission << ',' << r.map << ','
          << Fixed(r.seconds, 3) << ',' << r.outcome << ',' << r.winnerId << ','
          << (r.winnerHero >= 0 ? HeroName(r.winnerHero) : "") << ',' << r.fighters.size() << ',' << r.steps << ','
          << (r.squeezed ? 1 : 0) << '\n';
    }
    return o.str();
}

// Writes neither a leading nor a closing separator, so callers can put key columns in front and
// append further ones. The order has to follow kTallyHeader.
void TallyCsvRow(std::ostringstream& o, const Tally& t) {
    o << t.appearances << ',' << t.wins << ',' << Fixed(t.win.rate, 4) << ',' << Fixed(t.win.lo, 4) << ','
      << Fixed(t.win.hi, 4) << ',' << Fixed(t.placing, 3) << ',' << Fixed(t.kills, 3) << ',' << Fixed(t.deaths, 3) << ','
      << Fixed(t.dealt, 1) << ',' << Fixed(t.taken, 1) << ',' << Fixed(t.props, 3) << ',' << Fixed(t.level, 3) << ','
      << t.flag;
}

const char* kTallyHeader = "appearances,wins,win_rate,win_lo95,win_hi95,placing,kills,deaths,dealt,taken,props,level,flag";

// Names the fields in the order OutcomesCsvRow writes them; the stage, mission and map files each
// put their own key columns before it.
const char* kOutcomesHeader =
        "matches,player_won,player_out,stopped,time_limit,player_win_rate,win_lo95,win_hi95,median_seconds,hits_on_player_per_min";

void OutcomesCsvRow(std::ostringstream& o, const Outcomes& m) {
    o << m.matches << ',' << m.wins << ',' << m.losses << ',' << m.draws << ',' << m.squeezed << ','
      << Fixed(m.win.rate, 4) << ','
      << Fixed(m.win.lo, 4) << ',' << Fixed(m.win.hi, 4) << ',' << Fixed(m.medianSeconds, 1) << ','
      << Fixed(m.hitsOnPlayerPerMinute, 2);
}

// Uses the same names as kOutcomesHeader but keeps full precision, where the CSV rounds.
rt::Json OutcomesJson(const Outcomes& m) {
    rt::Json j = rt::Json::object();
    j["matches"] = m.matches;
    j["player_won"] = m.wins;
    j["player_out"] = m.losses;
    j["stopped"] = m.draws;
    j["time_limit"] = m.squeezed;
    j["player_win_rate"] = m.win.rate;
    j["win_lo95"] = m.win.lo;
    j["win_hi95"] = m.win.hi;
    j["median_seconds"] = m.medianSeconds;
    j["hits_on_player_per_min"] = m.hitsOnPlayerPerMinute;
    return j;
}

// Goes with the row written in WriteReports, which has to keep this order.
const char* kSkillsHeader =
        "hero,skill,appearances,uses,uses_per_match,hits,hits_per_use,connect_rate,damage_per_hit,damage_per_match,"
        "max_release_share";

}  // namespace

// Pairs in a vector keep the order of explanation. One entry can cover several columns, and its
// joined text, such as "kills" and "deaths" together, then becomes a single key in the JSON.
std::vector<std::pair<std::string, std::string>> ColumnMeanings() {
    std::vector<std::pair<std::string, std::string>> c;
    c.emplace_back("appearances", "fighters of this row over the run (a match with two Kaltos counts two)");
    c.emplace_back("wins", "appearances that were the match's last one standing");
    c.emplace_back("win_rate, win_lo95, win_hi95", "wins per appearance and its 95 % Wilson interval");
    c.emplace_back("fair_share", "the win rate every fighter would have if all heroes were equal: the wins of the matches "
                      "over their fighters (below 1/fighters because a match the player's hero leaves stops "
                      "without a winner); a row whose whole interval lies above or below it is flagged");
    c.emplace_back("placing", "mean place, 1 = last standing");
    c.emplace_back("dealt", "mean damage the victims of the fighter's hits lost per appearance, after their defence");
    c.emplace_back("taken", "mean damage booked on the fighter per appearance, after its own defence");
    c.emplace_back("props, level, kills, deaths", "means per appearance: pickups taken, highest in-match level, kills, deaths");
    c.emplace_back("player_won, player_out, stopped", "how the player's matches ended: its hero last standing; its hero "
                                              "died (the match stops, nobody wins it); stopped at --time-limit");
    c.emplace_back("time_limit", "matches that ended after the game's time limit (MatchTimeLimit), while its safe area "
                                 "shrank; each is also counted as player_won or player_out");
    c.emplace_back("player_win_rate", "player_won per match, with its 95 % interval");
    c.emplace_back("uses", "releases of the skill (a charge let go at the skill's level)");
    c.emplace_back("hits", "hits of the skill that did damage, one per fighter struck");
    c.emplace_back("hits_per_use", "hits over uses: below 1 a skill often misses, above 1 it strikes several fighters");
    c.emplace_back("damage_per_hit, damage_per_match", "damage after the victims' defence, per hit and per appearance of the hero");
    c.emplace_back("connect_rate", "releases that struck at least one fighter, over uses");
    c.emplace_back("max_release_share", "the most damage one release did to one victim, as a share of that victim's "
                                        "full hit points (a hit counts to its attacker's latest release of its kind)");
    c.emplace_back("hits_on_player_per_min", "hits that did damage on the player's hero (skills and props of every "
                                             "other fighter) per minute of its matches");
    return c;
}

namespace {

// Leaves out the fair share; the difficulty rows add it themselves, while the overall one sits at
// the top of the document.
rt::Json TallyJson(const Tally& t) {
    rt::Json j = rt::Json::object();
    j["appearances"] = t.appearances;
    j["wins"] = t.wins;
    j["win_rate"] = t.win.rate;
    j["win_lo95"] = t.win.lo;
    j["win_hi95"] = t.win.hi;
    j["placing"] = t.placing;
    j["kills"] = t.kills;
    j["deaths"] = t.deaths;
    j["dealt"] = t.dealt;
    j["taken"] = t.taken;
    j["props"] = t.props;
    j["level"] = t.level;
    rt::Json by = rt::Json::object();
    for (const auto& [skill, d] : t.bySkill) by[SkillName(skill)] = d;
    j["damage_by_skill"] = by;
    j["flag"] = t.flag;
    return j;
}

// A CSV field: quoted, inner quotes doubled, when it holds a comma, quote or line break.
std::string CsvField(const std::string& v) {
    // Plain text passes through unchanged, while the label "props, bumps" comes back in quotes and
    // so stays one field.
    if (v.find_first_of(",\"\n\r") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Binary mode keeps line ends as written on every platform, and an existing file is replaced. A
// failed open also leaves the stream in a failed state, so the one test after the write covers
// both.
bool WriteFile(const std::filesystem::path& p, const std::string& text, std::string& error) {
    std::ofstream f(p, std::ios::binary);
    f << text;
    if (!f) return error = "cannot write " + p.string(), false;
    return true;
}

}  // namespace

// The directory comes first, then the tables and the JSON are built in memory, and the files are
// written last. Failure to make the directory therefore leaves no report behind.
bool WriteReports(const std::string& dir, const std::vector<MatchResult>& results, const Summary& s,
                  const std::string& runLine, std::string& error) {
    std::error_code ec;
    // With an error code in place of an exception, an existing directory is no error and a real
    // failure becomes the caller's message.
    std::filesystem::create_directories(dir, ec);
    if (ec) return error = "cannot make " + dir + ": " + ec.message(), false;
    const std::filesystem::path d(dir);

    std::ostringstream heroes, diffs;
    heroes << "hero," << kTallyHeader << '\n';
    for (const auto& [hero, t] : s.byHero) {
        heroes << HeroName(hero) << ',';
        TallyCsvRow(heroes, t);
        heroes << '\n';
    }
    // The row's own fair share goes after the tally columns, since it is the yardstick its flag
    // was judged by.
    diffs << "hero,difficulty," << kTallyHeader << ",fair_share\n";
    for (const auto& [key, t] : s.byHeroDifficulty) {
        diffs << HeroName(key.first) << ',' << key.second << ',';
        TallyCsvRow(diffs, t);
        diffs << ',' << Fixed(t.fair, 4) << '\n';
    }

    std::ostringstream stages, missions, maps, skills;
    stages << "stage," << kOutcomesHeader << '\n';
    for (const auto& [stage, m] : s.byStage) {
        stages << stage << ',';
        OutcomesCsvRow(stages, m);
        stages << '\n';
    }
    missions << "mission,map," << kOutcomesHeader << '\n';
    for (const auto& [mission, m] : s.byMission) {
        missions << mission << ',' << m.map << ',';
        OutcomesCsvRow(missions, m);
        missions << '\n';
    }
    maps << "map," << kOutcomesHeader << '\n';
    for (const auto& [map, m] : s.byMap) {
        maps << map << ',';
        OutcomesCsvRow(maps, m);
        maps << '\n';
    }
    skills << kSkillsHeader << '\n';
    // Filled in the same loop as the CSV text, so both formats take their figures from one Rates
    // result.
    rt::Json sk = rt::Json::array();
    for (const auto& [key, k] : s.bySkill) {
        const SkillRates r = Rates(k);
        skills << HeroName(key.first) << ',' << CsvField(SkillLabel(key.second)) << ',' << k.appearances << ',' << k.uses << ','
               << Fixed(r.usesPerMatch, 3) << ',' << k.hits << ',' << Fixed(r.hitRate, 3) << ','
               << Fixed(r.connectRate, 3) << ',' << Fixed(r.perHit, 1) << ',' << Fixed(r.perMatch, 1) << ','
               << Fixed(k.maxReleaseShare, 3) << '\n';
        rt::Json row = rt::Json::object();
        row["hero"] = HeroName(key.first);
        row["skill"] = SkillLabel(key.second);
        row["appearances"] = k.appearances;
        row["uses"] = k.uses;
        row["uses_per_match"] = r.usesPerMatch;
        row["hits"] = k.hits;
        row["hits_per_use"] = r.hitRate;
        row["connect_rate"] = r.connectRate;
        row["max_release_share"] = k.maxReleaseShare;
        row["damage_per_hit"] = r.perHit;
        row["damage_per_match"] = r.perMatch;
        sk.push_back(row);
    }

    rt::Json j = rt::Json::object();
    j["run"] = runLine;
    rt::Json columns = rt::Json::object();
    for (const auto& [name, meaning] : ColumnMeanings()) columns[name] = meaning;
    j["columns"] = columns;
    j["matches"] = s.matches;
    j["player_wins"] = s.wins;
    j["player_losses"] = s.losses;
    j["draws"] = s.draws;
    j["time_limit"] = s.squeezed;
    j["fair_share"] = s.fairShare;
    j["mean_seconds"] = s.meanSeconds;
    j["median_seconds"] = s.medianSeconds;
    j["max_release_share"] = s.maxReleaseShare;
    rt::Json h = rt::Json::object();
    for (const auto& [hero, t] : s.byHero) h[HeroName(hero)] = TallyJson(t);
    j["heroes"] = h;
    // An array, because these rows are identified by hero and difficulty together; the heroes
    // above fit an object keyed by name.
    rt::Json hd = rt::Json::array();
    for (const auto& [key, t] : s.byHeroDifficulty) {
        rt::Json row = TallyJson(t);
        row["hero"] = HeroName(key.first);
        row["difficulty"] = key.second;
        row["fair_share"] = t.fair;
        hd.push_back(row);
    }
    j["heroes_by_difficulty"] = hd;
    rt::Json bs = rt::Json::object(), bm = rt::Json::object(), bp = rt::Json::object();
    for (const auto& [stage, m] : s.byStage) bs[std::to_string(stage)] = OutcomesJson(m);
    for (const auto& [mission, m] : s.byMission) {
        // The assignment replaces the whole entry, so the map has to be added after it.
        bm[std::to_string(mission)] = OutcomesJson(m);
        bm[std::to_string(mission)]["map"] = m.map;
    }
    for (const auto& [map, m] : s.byMap) bp[map] = OutcomesJson(m);
    j["player_by_stage"] = bs;
    j["player_by_mission"] = bm;
    j["player_by_map"] = bp;
    j["skills"] = sk;
    rt::Json fl = rt::Json::array();
    for (const auto& f : FlaggedRows(s)) fl.push_back(f);
    j["flagged"] = fl;
    rt::Json ms = rt::Json::array();
    // ToJson yields text; parsing it again nests the match as an object instead of a quoted
    // string.
    for (const auto& r : results) ms.push_back(rt::Json::parse(ToJson(r)));
    j["match_list"] = ms;

    // The chain stops at the first failure, so `error` names that file, later ones are not
    // attempted and those already written stay on disk. The HTML is built only once the other
    // files have succeeded.
    return WriteFile(d / "matches.csv", MatchesCsv(results), error) &&
           WriteFile(d / "heroes.csv", heroes.str(), error) &&
           WriteFile(d / "heroes_difficulty.csv", diffs.str(), error) &&
           WriteFile(d / "stages.csv", stages.str(), error) && WriteFile(d / "missions.csv", missions.str(), error) &&
           WriteFile(d / "maps.csv", maps.str(), error) && WriteFile(d / "skills.csv", skills.str(), error) &&
           WriteFile(d / "results.json", j.dump(2), error) &&
           WriteFile(d / "report.html", HtmlReport(results, s, runLine), error);
}

}  // namespace sim
