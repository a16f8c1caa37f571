/*
 * Condenses the matches of a run into per-hero statistics and presents them as a console table,
 * CSV files, JSON and an HTML page with inline SVG charts. Summarise comes first: Add sums every
 * fighter into its tallies, then Finish turns the sums into means, computes the win interval and
 * sets the balance flag. The writers only read that Summary, together with the same list of
 * results it was made from. A hero is flagged when its whole 95 % win-rate interval lies on one
 * side of the fair share, the wins per fighter that equal chances would give.
 */
#include "sim/SimReport.h"

#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace sim {

// The Wilson score interval, which stays usable for few matches and for rates near 0 or 1. For 2
// wins in 10 it gives a rate of 0.2 with bounds of about 0.057 and 0.510; for 0 in 10 the upper
// bound is still about 0.278. Without matches it returns a default Interval.
Interval WinInterval(int wins, int n) {
    if (n <= 0) return {};
    const double z = 1.96, p = static_cast<double>(wins) / n, z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
    // The clamps take off rounding error where a bound should be exactly 0 or 1, as the lower one
    // with no wins.
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Also the table HeroByName searches, so a new hero needs the bound changed here, in HeroByName
// and in HeroColour. Any other number comes out as "#7" and the like.
std::string HeroName(int hero) {
    static const char* names[] = {"Kalto", "Tevrin", "Misola", "Garrak", "Ombrel"};
    return hero >= 0 && hero < 5 ? names[hero] : "#" + std::to_string(hero);
}

// Skills 2 to 16 are laid out three per hero in hero order. Skill 9 gives (9 - 2) / 3 = 2, Misola,
// and (9 - 2) % 3 + 1 = 2, so "Misola 2". Different numbers give different names, which TallyJson
// needs for its keys.
std::string SkillName(int skill) {
    if (skill == 0) return "behit";
    if (skill == 1) return "behit_fly";
    if (skill >= 2 && skill < 17) return HeroName((skill - 2) / 3) + " " + std::to_string((skill - 2) % 3 + 1);
    return "#" + std::to_string(skill);
}

namespace {

// `share`: the wins of the fighter's match over its fighters.
void Add(Tally& t, const FighterResult& f, double share) {
    ++t.appearances;
    // Sums the chance of winning an even match would have offered: one winner among four fighters
    // adds 0.25, a match without a winner adds 0.
    t.fair += share;
    t.wins += f.won ? 1 : 0;
    t.placing += f.placing;
    t.kills += f.kills;
    t.deaths += f.deaths;
    t.dealt += f.damageDealt;
    t.taken += f.damageTaken;
    t.props += f.props;
    t.level += f.level;
    // A skill that did no damage in this match adds nothing here, but Finish still divides by
    // every appearance, so the means count such matches as zero.
    for (const auto& [skill, d] : f.damageBySkill) t.bySkill[skill] += d;
}

// Judged against `against`, or without it against the row's own fair share.
void Finish(Tally& t, std::optional<double> against) {
    // A row without appearances divides by 1 instead of 0.
    const double n = t.appearances > 0 ? t.appearances : 1;
    // Turns the sums into means in place, so Finish may run only once per tally and only after the
    // last Add. Wins and appearances stay counts because WinInterval needs them whole.
    for (double* v : {&t.placing, &t.kills, &t.deaths, &t.dealt, &t.taken, &t.props, &t.level}) *v /= n;
    for (auto& [skill, d] : t.bySkill) d /= n;
    t.fair /= n;
    t.win = WinInterval(t.wins, t.appearances);
    const double fair = against ? *against : t.fair;
    // No wins in the whole run (every match stopped) gives no fair share to judge by.
    if (t.appearances == 0 || fair <= 0) return;
    // A bound that equals the fair share but for rounding sets no flag. 30 wins in 100 give an
    // interval of about 0.219 to 0.396: "strong" against a fair share of 0.2, no flag against
    // 0.25.
    constexpr double kEps = 1e-9;
    if (t.win.lo > fair + kEps) t.flag = "strong";
    if (t.win.hi < fair - kEps) t.flag = "weak";
}

// snprintf keeps within the buffer, so a number longer than 63 characters would be cut short.
std::string Fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string Pct(double v) { return Fixed(v * 100.0, 1) + "%"; }

// Single quotes pass through unchanged, so the result belongs in element text and not in the
// single-quoted attributes this page uses. Bytes of multi-byte UTF-8 characters are copied as they
// are.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// In the same order as HeroName's table, so that a hero keeps one colour in all charts; numbers
// outside it get grey.
const char* kHeroColours[] = {"#e8533c", "#3c8de8", "#a45ee5", "#e8a43c", "#3cc48a"};
const char* HeroColour(int hero) { return hero >= 0 && hero < 5 ? kHeroColours[hero] : "#888888"; }

}  // namespace

// Each match is passed over twice: its winners are counted first, because Add needs the finished
// share for every fighter. An empty list leaves the shares and lengths at rest and produces no
// rows.
Summary Summarise(const std::vector<MatchResult>& results) {
    Summary s;
    s.matches = static_cast<int>(results.size());
    std::vector<double> lengths;
    int wins = 0, appearances = 0;
    for (const auto& r : results) {
        // Any outcome other than "win" and "loss" counts as a draw, so the three counts always add
        // up to the matches.
        if (r.outcome == "win") ++s.wins;
        else if (r.outcome == "loss") ++s.losses;
        else ++s.draws;
        lengths.push_back(r.seconds);
        s.gameSeconds += r.seconds;
        s.wallSeconds += r.wallSeconds;
        int matchWins = 0;
        for (const auto& f : r.fighters) matchWins += f.won ? 1 : 0;
        // The match's wins per fighter: one survivor among eight gives 0.125, a match stopped with
        // several alone gives 0.
        const double share = r.fighters.empty() ? 0.0 : static_cast<double>(matchWins) / r.fighters.size();
        for (const auto& f : r.fighters) {
            Add(s.byHero[f.hero], f, share);
            // The player is left out because its difficulty is always 0 and would make a row that
            // no opponent setting stands for. Its fights still count in byHero.
            if (!f.player) Add(s.byHeroDifficulty[{f.hero, f.difficulty}], f, share);
        }
        wins += matchWins;
        appearances += static_cast<int>(r.fighters.size());
    }
    // Divides total wins by total appearances, so larger matches weigh more. One win among 4
    // fighters and one among 8 give 2 / 12, about 0.167, not the mean of 0.25 and 0.125.
    s.fairShare = appearances ? static_cast<double>(wins) / appearances : 0.0;
    // Heroes are all held against the run's share, while a difficulty row is held against the
    // share of its own matches. Both loops must follow the last Add.
    for (auto& [h, t] : s.byHero) Finish(t, s.fairShare);
    for (auto& [k, t] : s.byHeroDifficulty) Finish(t, std::nullopt);
    if (!lengths.empty()) {
        std::sort(lengths.begin(), lengths.end());
        s.meanSeconds = s.gameSeconds / static_cast<double>(lengths.size());
        // With an even number of matches this is the upper of the two middle ones: of four
        // lengths, the third shortest.
        s.medianSeconds = lengths[lengths.size() / 2];
    }
    return s;
}

std::string SummaryTable(const Summary& s) {
    std::ostringstream o;
    o << "matches " << s.matches << "  player won " << s.wins << ", lost " << s.losses << ", draws " << s.draws
      << "  match length mean " << Fixed(s.meanSeconds) << " s, median " << Fixed(s.medianSeconds) << " s\n";
    o << "fair share of wins per fighter: " << Pct(s.fairShare) << "\n";
    char line[256];
    // The widths here and in the row format below form the same columns and have to change
    // together.
    std::snprintf(line, sizeof line, "%-8s %6s %7s %17s %6s %6s %6s %8s %8s %6s %6s  %s\n", "hero", "seen", "wins",
                  "win rate (95%)", "place", "kills", "deaths", "dealt", "taken", "props", "level", "flag");
    o << line;
    for (const auto& [hero, t] : s.byHero) {
        // Rate and bounds are joined into one string, such as "30.0% 21.9-39.6", so that they are
        // padded as a single column.
        std::string ci = Pct(t.win.rate) + " " + Fixed(t.win.lo * 100) + "-" + Fixed(t.win.hi * 100);
        // The temporary strings behind the c_str() calls live until the end of this statement,
        // long enough for snprintf to read them.
        std::snprintf(line, sizeof line, "%-8s %6d %7d %17s %6.2f %6.2f %6.2f %8.0f %8.0f %6.2f %6.2f  %s\n",
                      HeroName(hero).c_str(), t.appearances, t.wins, ci.c_str(), t.placing, t.kills, t.deaths,
                      t.dealt, t.taken, t.props, t.level, t.flag.empty() ? "" : ("UNBALANCED: " + t.flag).c_str());
        o << line;
    }
    // Both totals are summed over the matches, so this is the speed of a single match loop.
    // Matches played side by side do not raise it.
    if (s.gameSeconds > 0 && s.wallSeconds > 0)
        o << "speed: " << Fixed(s.gameSeconds / s.wallSeconds, 0) << "x real time (game seconds per wall second, match loops only)\n";
    return o.str();
}

namespace {

// The values follow the order of the header line. A match without a last survivor has winnerHero
// -1 and leaves the winner_hero cell empty.
std::string MatchesCsv(const std::vector<MatchResult>& results) {
    std::ostringstream o;
    o << "index,seed,stage,mission,map,seconds,outcome,winner,winner_hero,fighters,steps\n";
    for (const auto& r : results) {
        o << r.index << ',' << r.seed << ',' << r.stage << ',' << r.mission << ',' << r.map << ','
          << Fixed(r.seconds, 3) << ',' << r.outcome << ',' << r.winnerId << ','
          << (r.winnerHero >= 0 ? HeroName(r.winnerHero) : "") << ',' << r.fighters.size() << ',' << r.steps << '\n';
    }
    return o.str();
}

// The order must match kTallyHeader. No comma is written before or after the row, so callers can
// put their key columns in front and add further ones behind.
void TallyCsvRow(std::ostringstream& o, const Tally& t) {
    o << t.appearances << ',' << t.wins << ',' << Fixed(t.win.rate, 4) << ',' << Fixed(t.win.lo, 4) << ','
      << Fixed(t.win.hi, 4) << ',' << Fixed(t.placing, 3) << ',' << Fixed(t.kills, 3) << ',' << Fixed(t.deaths, 3) << ','
      << Fixed(t.dealt, 1) << ',' << Fixed(t.taken, 1) << ',' << Fixed(t.props, 3) << ',' << Fixed(t.level, 3) << ','
      << t.flag;
}

const char* kTallyHeader = "appearances,wins,win_rate,win_lo95,win_hi95,placing,kills,deaths,dealt,taken,props,level,flag";

// Numbers go in unrounded and rates as fractions from 0 to 1, unlike the CSV cells, which are cut
// to fixed digits.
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

// Binary mode keeps line ends as written on every platform. A file that would not open is caught
// by the same test, since writing to a failed stream does nothing and leaves it failed.
bool WriteFile(const std::filesystem::path& p, const std::string& text, std::string& error) {
    std::ofstream f(p, std::ios::binary);
    f << text;
    if (!f) return error = "cannot write " + p.string(), false;
    return true;
}

}  // namespace

// Expects s to be the Summary of these same results; nothing here compares the two. On false,
// error holds the reason and files written before the failure stay in place.
bool WriteReports(const std::string& dir, const std::vector<MatchResult>& results, const Summary& s,
                  const std::string& runLine, std::string& error) {
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing, and a folder that
    // already exists is no error.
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
    // Only this table carries fair_share, because each of its rows is judged by its own; the
    // heroes share the run's single value.
    diffs << "hero,difficulty," << kTallyHeader << ",fair_share\n";
    for (const auto& [key, t] : s.byHeroDifficulty) {
        diffs << HeroName(key.first) << ',' << key.second << ',';
        TallyCsvRow(diffs, t);
        diffs << ',' << Fixed(t.fair, 4) << '\n';
    }

    rt::Json j = rt::Json::object();
    j["run"] = runLine;
    j["matches"] = s.matches;
    j["player_wins"] = s.wins;
    j["player_losses"] = s.losses;
    j["draws"] = s.draws;
    j["fair_share"] = s.fairShare;
    j["mean_seconds"] = s.meanSeconds;
    j["median_seconds"] = s.medianSeconds;
    rt::Json h = rt::Json::object();
    for (const auto& [hero, t] : s.byHero) h[HeroName(hero)] = TallyJson(t);
    j["heroes"] = h;
    // An array rather than an object, since a row is identified by hero and difficulty together;
    // both are added to the tally's fields.
    rt::Json hd = rt::Json::array();
    for (const auto& [key, t] : s.byHeroDifficulty) {
        rt::Json row = TallyJson(t);
        row["hero"] = HeroName(key.first);
        row["difficulty"] = key.second;
        row["fair_share"] = t.fair;
        hd.push_back(row);
    }
    j["heroes_by_difficulty"] = hd;
    rt::Json ms = rt::Json::array();
    // ToJson returns text, so it is parsed back to nest each match as an object instead of one
    // quoted string.
    for (const auto& r : results) ms.push_back(rt::Json::parse(ToJson(r)));
    j["match_list"] = ms;

    // Stops at the first file that fails, so error names that one and the later files, the page
    // included, are not even built or written.
    return WriteFile(d / "matches.csv", MatchesCsv(results), error) &&
           WriteFile(d / "heroes.csv", heroes.str(), error) &&
           WriteFile(d / "heroes_difficulty.csv", diffs.str(), error) &&
           WriteFile(d / "results.json", j.dump(2), error) &&
           WriteFile(d / "report.html", HtmlReport(results, s, runLine), error);
}

// ---- the page -----------------------------------------------------------------------

namespace {

// Win rate per hero: a bar, the 95 % interval as a whisker, the fair share as a line.
std::string WinChart(const Summary& s) {
    const int W = 900, rowH = 46, top = 30, left = 90, plotW = W - left - 170;  // room for the labels
    const int H = top + rowH * static_cast<int>(s.byHero.size()) + 40;
    // The axis reaches at least twice the fair share, which keeps that line no further right than
    // the middle, and grows to hold the highest upper bound.
    double maxRate = s.fairShare * 2;
    for (const auto& [h, t] : s.byHero) maxRate = std::max(maxRate, t.win.hi);
    // Rounds up to a multiple of 5 %: 0.396 becomes 0.40. The floor of 0.05 keeps X from dividing
    // by zero when nobody won.
    maxRate = std::max(0.05, std::ceil(maxRate * 20) / 20);
    // Maps a rate to an x position. With maxRate 0.40 and a plot 640 wide, 0.20 lands at 90 + 320
    // = 410.
    auto X = [&](double r) { return left + r / maxRate * plotW; };
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    for (int i = 0; i <= 4; ++i) {
        const double r = maxRate * i / 4;
        o << "<line x1='" << X(r) << "' y1='" << top - 8 << "' x2='" << X(r) << "' y2='" << H - 30
          << "' stroke='#2c3548'/><text x='" << X(r) << "' y='" << H - 12 << "' class='ax'>" << Pct(r) << "</text>";
    }
    // The fair share goes under the bars and their labels, which stay readable across it.
    o << "<line x1='" << X(s.fairShare) << "' y1='" << top - 12 << "' x2='" << X(s.fairShare) << "' y2='" << H - 30
      << "' stroke='#ffd34d' stroke-width='2' stroke-dasharray='6 4'/><text x='" << X(s.fairShare) << "' y='"
      << top - 16 << "' class='fair'>fair share " << Pct(s.fairShare) << "</text>";
    int row = 0;
    for (const auto& [hero, t] : s.byHero) {
        const int y = top + row++ * rowH;
        o << "<text x='" << left - 10 << "' y='" << y + 22 << "' class='lbl'>" << HeroName(hero) << "</text>";
        o << "<rect x='" << left << "' y='" << y + 6 << "' width='" << X(t.win.rate) - left << "' height='24' rx='4' fill='"
          << HeroColour(hero) << "' opacity='" << (t.flag.empty() ? "0.85" : "1") << "'/>";
        // Drawn at y + 18, the middle of the bar that spans y + 6 to y + 30, and after the bar so
        // that it shows on top.
        o << "<line x1='" << X(t.win.lo) << "' y1='" << y + 18 << "' x2='" << X(t.win.hi) << "' y2='" << y + 18
          << "' stroke='#f4f6fb' stroke-width='2'/>";
        for (double e : {t.win.lo, t.win.hi})
            o << "<line x1='" << X(e) << "' y1='" << y + 11 << "' x2='" << X(e) << "' y2='" << y + 25
              << "' stroke='#f4f6fb' stroke-width='2'/>";
        // Placed behind the upper bound, not the bar's end, so that the whisker does not run
        // through the text.
        o << "<text x='" << X(t.win.hi) + 8 << "' y='" << y + 22 << "' class='val'>" << Pct(t.win.rate)
          << (t.flag.empty() ? "" : "  ⚠ " + t.flag) << "</text>";
    }
    o << "</svg>";
    return o.str();
}

std::string LengthChart(const std::vector<MatchResult>& results) {
    const int W = 900, H = 240, left = 80, bottom = 30, top = 16, plotW = W - left - 30, plotH = H - top - bottom;
    // Starting at 1 keeps the bin width at 1 s or more, so an empty list or matches of zero length
    // cause no division by zero.
    double maxLen = 1;
    for (const auto& r : results) maxLen = std::max(maxLen, r.seconds);
    const int bins = 24;
    // Whole seconds per bin: a longest match of 600 s gives 25 s, one of 100 s gives 5 s and an
    // axis that ends at 120 s.
    const double width = std::ceil(maxLen / bins);
    std::vector<int> counts(bins, 0), draws(bins, 0);
    for (const auto& r : results) {
        // The longest match can fall exactly on the right edge: 600 / 25 = 24 is one past the last
        // bin and is put into bin 23.
        int b = std::min(bins - 1, static_cast<int>(r.seconds / width));
        ++counts[static_cast<std::size_t>(b)];
        if (r.outcome == "draw") ++draws[static_cast<std::size_t>(b)];
    }
    const int maxCount = std::max(1, *std::max_element(counts.begin(), counts.end()));
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    const double bw = static_cast<double>(plotW) / bins;
    for (int b = 0; b < bins; ++b) {
        const double h = static_cast<double>(counts[static_cast<std::size_t>(b)]) / maxCount * plotH;
        // A single draw colours the whole bar red; the bar's height still counts every match in
        // the bin.
        o << "<rect x='" << left + b * bw + 1 << "' y='" << top + plotH - h << "' width='" << bw - 2 << "' height='" << h
          << "' fill='" << (draws[static_cast<std::size_t>(b)] ? "#e8533c" : "#3c8de8") << "'><title>"
          << Fixed(b * width, 0) << "–" << Fixed((b + 1) * width, 0) << " s: " << counts[static_cast<std::size_t>(b)]
          << " matches</title></rect>";
        // Labels every fourth bin's left edge; the right end of the axis belongs to no bin and
        // gets its label after the loop.
        if (b % 4 == 0)
            o << "<text x='" << left + b * bw << "' y='" << H - 10 << "' class='ax'>" << Fixed(b * width, 0) << " s</text>";
    }
    o << "<text x='" << left + plotW << "' y='" << H - 10 << "' class='ax'>" << Fixed(bins * width, 0) << " s</text>";
    o << "<text x='" << left - 8 << "' y='" << top + 10 << "' class='lbl'>" << maxCount << "</text>";
    o << "<text x='" << left - 8 << "' y='" << top + 26 << "' class='lbl ax' style='text-anchor:end'>matches</text>";
    o << "<line x1='" << left << "' y1='" << top + plotH << "' x2='" << left + plotW << "' y2='" << top + plotH
      << "' stroke='#2c3548'/></svg>";
    return o.str();
}

// A hit kind as the chart names it: the hero's skills by number, and the hits
// that come from no skill of the hero's own (props, bumps, knock-backs) together.
std::string SkillLabel(int skill) {
    if (skill == 0) return "props, bumps";
    if (skill == 1) return "knock-back";
    // The hero is left out because SkillChart prints its name in front: skill 8 becomes "skill 1".
    if (skill >= 2 && skill < 17) return "skill " + std::to_string((skill - 2) % 3 + 1);
    return SkillName(skill);
}

std::string SkillChart(const Summary& s) {
    std::vector<std::pair<int, double>> rows;
    // Keyed by row index, not by skill, because kinds such as 0 and 1 can turn up under several
    // heroes.
    std::map<int, int> ownerOf;
    for (const auto& [hero, t] : s.byHero) {
        for (const auto& [skill, d] : t.bySkill) {
            rows.emplace_back(skill, d);
            ownerOf[static_cast<int>(rows.size()) - 1] = hero;
        }
    }
    const int W = 900, rowH = 22, top = 10, left = 190, plotW = W - left - 70;
    // Counts at least one row so that the message for an empty chart has room.
    const int H = top + rowH * std::max<int>(1, static_cast<int>(rows.size())) + 10;
    // Starting at 1 avoids dividing by zero when all damage is zero. All bars share this scale, so
    // heroes can be compared with each other.
    double maxD = 1;
    for (const auto& [skill, d] : rows) maxD = std::max(maxD, d);
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    if (rows.empty()) o << "<text x='10' y='24' class='lbl' text-anchor='start'>no damage was booked</text>";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = top + static_cast<int>(i) * rowH;
        const int hero = ownerOf[static_cast<int>(i)];
        o << "<text x='" << left - 8 << "' y='" << y + 15 << "' class='lbl'>" << HeroName(hero) << " · "
          << Escape(SkillLabel(rows[i].first)) << "</text>";
        o << "<rect x='" << left << "' y='" << y + 3 << "' width='" << rows[i].second / maxD * plotW
          << "' height='16' rx='3' fill='" << HeroColour(hero) << "'/>";
        o << "<text x='" << left + rows[i].second / maxD * plotW + 6 << "' y='" << y + 15 << "' class='val'>"
          << Fixed(rows[i].second, 0) << "</text>";
    }
    o << "</svg>";
    return o.str();
}

// `ownFair`: a column with each row's own fair share, the one its flag is judged by.
std::string TallyTable(const std::string& head, const std::vector<std::pair<std::string, const Tally*>>& rows,
                       bool ownFair) {
    std::ostringstream o;
    o << "<table><tr><th>" << head
      << "</th><th>seen</th><th>wins</th><th>win rate</th><th>95 % interval</th>"
      << (ownFair ? "<th>fair share</th>" : "")
      << "<th>placing</th><th>kills</th><th>deaths</th><th>dealt</th><th>taken</th><th>props</th><th>level</th>"
         "<th></th></tr>";
    for (const auto& [name, t] : rows) {
        // The cells must follow the header's order, and the ownFair cell appears under the same
        // condition as its heading, or the columns shift. A flagged row gets the class that the
        // page's style colours.
        o << "<tr" << (t->flag.empty() ? "" : " class='flag'") << "><td>" << Escape(name) << "</td><td>" << t->appearances
          << "</td><td>" << t->wins << "</td><td>" << Pct(t->win.rate) << "</td><td>" << Pct(t->win.lo) << " – "
          << Pct(t->win.hi) << "</td><td>" << (ownFair ? Pct(t->fair) + "</td><td>" : "") << Fixed(t->placing, 2)
          << "</td><td>" << Fixed(t->kills, 2) << "</td><td>"
          << Fixed(t->deaths, 2) << "</td><td>" << Fixed(t->dealt, 0) << "</td><td>" << Fixed(t->taken, 0) << "</td><td>"
          << Fixed(t->props, 2) << "</td><td>" << Fixed(t->level, 2) << "</td><td>"
          << (t->flag.empty() ? "" : "⚠ " + t->flag) << "</td></tr>";
    }
    o << "</table>";
    return o.str();
}

}  // namespace

// Builds the whole page as one string with its styles and charts inline, so it needs no other
// file. The row lists hold pointers into s, which must stay unchanged until the tables are
// written.
std::string HtmlReport(const std::vector<MatchResult>& results, const Summary& s, const std::string& runLine) {
    std::vector<std::pair<std::string, const Tally*>> heroRows, diffRows;
    std::vector<std::string> flagged;
    for (const auto& [hero, t] : s.byHero) {
        heroRows.emplace_back(HeroName(hero), &t);
        // Only the flags by hero reach the banner; flagged difficulty rows are marked in their own
        // table.
        if (!t.flag.empty()) flagged.push_back(HeroName(hero) + " (" + t.flag + ")");
    }
    for (const auto& [key, t] : s.byHeroDifficulty)
        diffRows.emplace_back(HeroName(key.first) + " · difficulty " + std::to_string(key.second), &t);

    std::ostringstream o;
    // The chart functions rely on the svg classes set here (ax, lbl, val, fair) for text colour,
    // size and anchoring, so renaming one means changing them too.
    o << "<!doctype html><html lang='en'><head><meta charset='utf-8'><title>arena-sim report</title><style>"
         "body{margin:0;background:#121826;color:#dfe5f2;font:15px/1.45 'DejaVu Sans',sans-serif}"
         "main{max-width:980px;margin:0 auto;padding:28px 24px 60px}"
         "h1{font-size:26px;margin:0 0 4px}h2{font-size:18px;margin:34px 0 10px;color:#fff}"
         ".run{color:#8d97ad;font-family:monospace;font-size:13px}"
         ".cards{display:flex;gap:12px;flex-wrap:wrap;margin:18px 0}"
         ".card{background:#1b2336;border-radius:10px;padding:12px 16px;min-width:120px}"
         ".card b{display:block;font-size:22px;color:#fff}.card span{color:#8d97ad;font-size:12px}"
         ".ok{background:#163326;border-left:4px solid #3cc48a;padding:10px 14px;border-radius:6px}"
         ".bad{background:#3a1c1c;border-left:4px solid #e8533c;padding:10px 14px;border-radius:6px}"
         "svg{background:#1b2336;border-radius:10px;display:block;width:100%;height:auto}"
         "svg text{fill:#dfe5f2;font-size:13px}svg .ax{fill:#8d97ad;font-size:11px;text-anchor:middle}"
         "svg .lbl{text-anchor:end}svg .val{fill:#fff;font-size:12px;paint-order:stroke;stroke:#1b2336;stroke-width:4px}svg .fair{fill:#ffd34d;font-size:12px;text-anchor:middle}"
         "table{border-collapse:collapse;width:100%;font-size:13px;background:#1b2336;border-radius:10px;overflow:hidden}"
         "th,td{padding:6px 8px;text-align:right}th:first-child,td:first-child{text-align:left}"
         "th{background:#232d45;color:#aeb8cc;font-weight:normal}tr:nth-child(even) td{background:#19202f}"
         "tr.flag td{color:#ffb3a6}</style></head><body><main>";
    o << "<h1>Balance report</h1><div class='run'>" << Escape(runLine) << "</div>";
    o << "<div class='cards'><div class='card'><b>" << s.matches << "</b><span>matches</span></div>"
      << "<div class='card'><b>" << Pct(s.fairShare) << "</b><span>fair share of wins</span></div>"
      << "<div class='card'><b>" << Fixed(s.meanSeconds) << " s</b><span>mean match length</span></div>"
      << "<div class='card'><b>" << Fixed(s.medianSeconds) << " s</b><span>median match length</span></div>"
      << "<div class='card'><b>" << s.wins << " / " << s.losses << " / " << s.draws
      << "</b><span>player won / lost / draws</span></div></div>";
    // Also shown when the run had no wins at all, since Finish then sets no flags.
    if (flagged.empty()) {
        o << "<div class='ok'>No hero's win-rate interval lies wholly outside the fair share.</div>";
    } else {
        o << "<div class='bad'>Unbalanced: ";
        for (std::size_t i = 0; i < flagged.size(); ++i) o << (i ? ", " : "") << Escape(flagged[i]);
        o << " — the whole 95 % interval of the win rate lies outside the fair share.</div>";
    }
    o << "<h2>Win rate by hero</h2>" << WinChart(s);
    o << "<h2>Heroes</h2>" << TallyTable("hero", heroRows, false);
    o << "<h2>Match length</h2>" << LengthChart(results)
      << "<p class='run'>red bars hold matches stopped at the time limit</p>";
    o << "<h2>Damage per skill (mean per fighter appearance)</h2>" << SkillChart(s);
    o << "<h2>Opponents by difficulty</h2>"
      << "<p class='run'>each row is judged by the share of wins its own matches offered: difficulties play in "
         "missions of different sizes</p>"
      << TallyTable("hero · difficulty", diffRows, true);
    o << "</main></body></html>\n";
    return o.str();
}

}  // namespace sim
