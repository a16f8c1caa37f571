// arena-sim's HTML page (SimReport.h): the player's results by stage, mission
// and map first, then the heroes against the fair share, the skills, match
// lengths and the opponents by difficulty, and what every column means.

#include "sim/SimReport.h"

#include "sim/SimReportText.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sim {

using text::Escape;
using text::Fixed;
using text::HeroColour;
using text::Pct;

namespace {

// Input row for RateChart. The label goes in raw because the chart escapes it, `win` gives the bar
// and whisker, and n is only printed as the match count.
struct RateRow {
    std::string label;
    Interval win;
    int n = 0;
};

// A rate per row: a bar, its 95 % interval as a whisker, the row's count beside it.
std::string RateChart(const std::vector<RateRow>& rows, const char* colour) {
    // The plot gets 520 of the 900 units; the 190 to its right hold the value text, which starts
    // past the whisker's upper end and so may begin at the plot's far edge.
    const int W = 900, rowH = 34, top = 14, left = 190, plotW = W - left - 190;
    // An empty list still reserves one row, so the height is 14 + 34 + 34 = 82 and the axis has
    // somewhere to stand.
    const int H = top + rowH * std::max<int>(1, static_cast<int>(rows.size())) + 34;
    // The axis ends at the next tenth above the highest interval, so low rates stay readable.
    double top100 = 0.1;
    // An upper bound of 0.43 gives ceil(4.3) / 10 = 0.5. The tiny subtraction keeps a bound that
    // sits on a tenth, such as 0.3, from being pushed to the next one by rounding error. Starting
    // from 0.1 keeps the divisor in X above zero when there are no rows or all bounds are 0.
    for (const RateRow& r : rows) top100 = std::max(top100, std::ceil(r.win.hi * 10 - 1e-9) / 10);
    // Maps a rate to an x position: with the axis ending at 0.5, a rate of 0.25 lands at 190 + 0.5
    // * 520 = 450.
    auto X = [&](double r) { return left + r / top100 * plotW; };
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    for (int i = 0; i <= 4; ++i) {
        // Five grid lines run from zero to the axis end, so an axis up to 50 % is marked 0, 12.5,
        // 25, 37.5 and 50 %.
        const double r = top100 * i / 4.0;
        o << "<line x1='" << X(r) << "' y1='" << top - 6 << "' x2='" << X(r) << "' y2='" << H - 28
          << "' stroke='#2c3548'/><text x='" << X(r) << "' y='" << H - 10 << "' class='ax'>" << Pct(r) << "</text>";
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RateRow& r = rows[i];
        const int y = top + static_cast<int>(i) * rowH;
        o << "<text x='" << left - 10 << "' y='" << y + 18 << "' class='lbl'>" << Escape(r.label) << "</text>";
        // Subtracting left turns the position into a width, which is 0 for a rate of 0. SVG paints
        // in document order, so the bar has to come before the whisker that crosses it.
        o << "<rect x='" << left << "' y='" << y + 4 << "' width='" << X(r.win.rate) - left
          << "' height='20' rx='4' fill='" << colour << "'/>";
        o << "<line x1='" << X(r.win.lo) << "' y1='" << y + 14 << "' x2='" << X(r.win.hi) << "' y2='" << y + 14
          << "' stroke='#f4f6fb' stroke-width='2'/>";
        for (double e : {r.win.lo, r.win.hi})
            o << "<line x1='" << X(e) << "' y1='" << y + 8 << "' x2='" << X(e) << "' y2='" << y + 20
              << "' stroke='#f4f6fb' stroke-width='2'/>";
        // Anchoring the text to the upper bound rather than to the bar's end keeps it clear of the
        // whisker.
        o << "<text x='" << X(r.win.hi) + 8 << "' y='" << y + 18 << "' class='val'>" << Pct(r.win.rate) << "  ("
          << Pct(r.win.lo) << " – " << Pct(r.win.hi) << ", " << r.n << " matches)</text>";
    }
    o << "</svg>";
    return o.str();
}

// How the matches of each row ended, as one stacked bar: won, out, stopped at --time-limit.
std::string EndingsChart(const std::vector<std::pair<std::string, const Outcomes*>>& rows) {
    const int W = 900, rowH = 30, top = 34, left = 190, plotW = W - left - 40;
    const int H = top + rowH * std::max<int>(1, static_cast<int>(rows.size())) + 12;
    // Colours, names and the counts array below share one index: won, out, stopped. Reordering one
    // of them alone would mislabel the segments.
    const char* colours[] = {"#3cc48a", "#e8533c", "#ffd34d"};
    const char* names[] = {"player won", "player out (its hero died; the match stops)", "stopped"};
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    for (int k = 0, x = left; k < 3; ++k) {
        o << "<rect x='" << x << "' y='8' width='14' height='14' fill='" << colours[k] << "'/><text x='" << x + 20
          << "' y='20' class='key'>" << names[k] << "</text>";
        // Legend entries start at 190, 330 and 690; the second one advances by 360 because its
        // text is much longer.
        x += k == 1 ? 360 : 140;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Outcomes& m = *rows[i].second;
        const int y = top + static_cast<int>(i) * rowH;
        o << "<text x='" << left - 10 << "' y='" << y + 16 << "' class='lbl'>" << Escape(rows[i].first) << "</text>";
        double x = left;
        const int counts[] = {m.wins, m.losses, m.draws};
        for (int k = 0; k < 3; ++k) {
            // The segment width is the outcome's share of the row's matches: 3 wins in 10 take 0.3
            // * 670 = 201 units. A row without matches gets zero widths instead of a division by
            // zero.
            const double w = m.matches ? static_cast<double>(counts[k]) / m.matches * plotW : 0;
            if (w <= 0) continue;
            o << "<rect x='" << x << "' y='" << y + 2 << "' width='" << w << "' height='20' fill='" << colours[k]
              << "'><title>" << names[k] << ": " << counts[k] << "</title></rect>";
            // The number is printed only where it fits: 1 of 20 matches is 33.5 units wide and
            // shows it, 1 of 25 is 26.8 and leaves the count to the tooltip.
            if (w > 28) o << "<text x='" << x + w / 2 << "' y='" << y + 16 << "' class='in'>" << counts[k] << "</text>";
            // The next segment starts where this one ends, so the bar fills the full width only
            // when the three counts add up to the row's matches.
            x += w;
        }
    }
    o << "</svg>";
    return o.str();
}

// One row per stage, mission or map. `head` is inserted as it stands and must already be valid
// HTML, while the row names are escaped here. The title attributes are single-quoted, so
// apostrophes inside them are written as numeric entities.
std::string OutcomesTable(const std::string& head, const std::vector<std::pair<std::string, const Outcomes*>>& rows) {
    std::ostringstream o;
    o << "<table><tr><th>" << head << "</th><th title='matches played'>matches</th>"
      << "<th title='the player&#39;s hero was the last one standing'>player won</th>"
      << "<th title='the player&#39;s hero died: the match stops there and nobody wins it'>player out</th>"
      << "<th title='stopped at --time-limit'>stopped</th>"
      << "<th title='ended after the game&#39;s time limit, in the squeeze (also won or out)'>time limit</th>"
      << "<th title='player won per match'>player win rate</th><th>95 % interval</th>"
      << "<th title='game seconds'>median length</th>"
      << "<th title='hits that did damage on the player&#39;s hero per minute'>hits on the player per minute</th></tr>";
    for (const auto& [name, m] : rows) {
        // The cells must follow the heading order above. The squeezed count overlaps won and out,
        // so it must not be added to them when checking a row against its matches.
        o << "<tr><td>" << Escape(name) << "</td><td>" << m->matches << "</td><td>" << m->wins << "</td><td>"
          << m->losses << "</td><td>" << m->draws << "</td><td>" << m->squeezed << "</td><td>" << Pct(m->win.rate) << "</td><td>" << Pct(m->win.lo)
          << " – " << Pct(m->win.hi) << "</td><td>" << Fixed(m->medianSeconds) << " s</td><td>"
          << Fixed(m->hitsOnPlayerPerMinute) << "</td></tr>";
    }
    o << "</table>";
    return o.str();
}

// Win rate per hero: a bar, the 95 % interval as a whisker, the fair share as a line.
std::string WinChart(const Summary& s) {
    const int W = 900, rowH = 46, top = 30, left = 90, plotW = W - left - 170;  // room for the labels
    const int H = top + rowH * static_cast<int>(s.byHero.size()) + 40;
    // Starting at twice the fair share keeps the dashed line at or left of the middle of the plot,
    // however low the heroes' intervals lie.
    double maxRate = s.fairShare * 2;
    for (const auto& [h, t] : s.byHero) maxRate = std::max(maxRate, t.win.hi);
    // Rounds the axis end up to a multiple of 5 %: 0.31 gives ceil(6.2) / 20 = 0.35. The minimum
    // of 0.05 keeps X from dividing by zero when the fair share and all upper bounds are 0.
    maxRate = std::max(0.05, std::ceil(maxRate * 20) / 20);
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
        // Rows follow the map's ascending hero numbers. They are counted separately because a hero
        // missing from the run leaves a gap in the keys, which must not become a gap in the chart.
        const int y = top + row++ * rowH;
        o << "<text x='" << left - 10 << "' y='" << y + 22 << "' class='lbl'>" << HeroName(hero) << "</text>";
        // Flagged bars are fully opaque and the others slightly faded, a second cue beside the
        // warning text at the end of the row.
        o << "<rect x='" << left << "' y='" << y + 6 << "' width='" << X(t.win.rate) - left << "' height='24' rx='4' fill='"
          << HeroColour(hero) << "' opacity='" << (t.flag.empty() ? "0.85" : "1") << "'/>";
        o << "<line x1='" << X(t.win.lo) << "' y1='" << y + 18 << "' x2='" << X(t.win.hi) << "' y2='" << y + 18
          << "' stroke='#f4f6fb' stroke-width='2'/>";
        for (double e : {t.win.lo, t.win.hi})
            o << "<line x1='" << X(e) << "' y1='" << y + 11 << "' x2='" << X(e) << "' y2='" << y + 25
              << "' stroke='#f4f6fb' stroke-width='2'/>";
        o << "<text x='" << X(t.win.hi) + 8 << "' y='" << y + 22 << "' class='val'>" << Pct(t.win.rate)
          << (t.flag.empty() ? "" : "  ⚠ " + t.flag) << "</text>";
    }
    o << "</svg>";
    return o.str();
}

// Histogram of match lengths in 24 equal bins. It reads the raw results, since Summary holds only
// the mean, median and summed lengths.
std::string LengthChart(const std::vector<MatchResult>& results) {
    const int W = 900, H = 240, left = 80, bottom = 30, top = 16, plotW = W - left - 30, plotH = H - top - bottom;
    double maxLen = 1;
    for (const auto& r : results) maxLen = std::max(maxLen, r.seconds);
    const int bins = 24;
    // Bins are whole seconds wide so their edges print without decimals. A longest match of 250 s
    // gives ceil(10.4) = 11 s per bin and an axis to 264 s; maxLen starting at 1 keeps the width
    // at least 1.
    const double width = std::ceil(maxLen / bins);
    std::vector<int> counts(bins, 0), late(bins, 0);
    for (const auto& r : results) {
        // A match exactly at the axis end would index one past the last bin: with a longest match
        // of 240 s the width is 10 and 240 / 10 = 24, which min brings back to 23.
        int b = std::min(bins - 1, static_cast<int>(r.seconds / width));
        ++counts[static_cast<std::size_t>(b)];
        // Only whether this count is non-zero matters later: a single stopped or squeezed match
        // turns its whole bin red.
        if (r.outcome == "draw" || r.squeezed) ++late[static_cast<std::size_t>(b)];
    }
    // The tallest bar fills the plot height. The vector holds 24 entries even without results, so
    // max_element has something to point at, and the minimum of 1 avoids dividing by zero.
    const int maxCount = std::max(1, *std::max_element(counts.begin(), counts.end()));
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    const double bw = static_cast<double>(plotW) / bins;
    for (int b = 0; b < bins; ++b) {
        const double h = static_cast<double>(counts[static_cast<std::size_t>(b)]) / maxCount * plotH;
        // SVG's y axis grows downwards, so the bar starts h above the base line; the 1 unit taken
        // off each side leaves a gap between neighbours.
        o << "<rect x='" << left + b * bw + 1 << "' y='" << top + plotH - h << "' width='" << bw - 2 << "' height='" << h
          << "' fill='" << (late[static_cast<std::size_t>(b)] ? "#e8533c" : "#3c8de8") << "'><title>"
          << Fixed(b * width, 0) << "–" << Fixed((b + 1) * width, 0) << " s: " << counts[static_cast<std::size_t>(b)]
          << " matches</title></rect>";
        // Every fourth bin is labelled at its left edge, which covers bins 0 to 20; the axis end
        // is added after the loop as the right edge of the last bin.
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

// Damage per match of every hero's skills, the bars in the hero's colour.
std::string SkillChart(const Summary& s) {
    std::vector<std::pair<std::pair<int, int>, double>> rows;
    // Map keys sort by hero and then by skill, so the bars of one hero stay together. Damage is
    // taken per appearance, which makes heroes seen unequally often comparable.
    for (const auto& [key, k] : s.bySkill) rows.emplace_back(key, Rates(k).perMatch);
    const int W = 900, rowH = 22, top = 10, left = 190, plotW = W - left - 70;
    const int H = top + rowH * std::max<int>(1, static_cast<int>(rows.size())) + 10;
    // Starting at 1 keeps the bar widths defined when rows exist but all hold zero damage; a
    // largest value of 1 or more spans the full 640 units.
    double maxD = 1;
    for (const auto& r : rows) maxD = std::max(maxD, r.second);
    std::ostringstream o;
    o << "<svg viewBox='0 0 " << W << ' ' << H << "' width='" << W << "' height='" << H << "' role='img'>";
    if (rows.empty()) o << "<text x='10' y='24' class='lbl' text-anchor='start'>no damage was booked</text>";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = top + static_cast<int>(i) * rowH;
        const int hero = rows[i].first.first;
        o << "<text x='" << left - 8 << "' y='" << y + 15 << "' class='lbl'>" << HeroName(hero) << " · "
          << Escape(SkillLabel(rows[i].first.second)) << "</text>";
        o << "<rect x='" << left << "' y='" << y + 3 << "' width='" << rows[i].second / maxD * plotW
          << "' height='16' rx='3' fill='" << HeroColour(hero) << "'/>";
        o << "<text x='" << left + rows[i].second / maxD * plotW + 6 << "' y='" << y + 15 << "' class='val'>"
          << Fixed(rows[i].second, 0) << "</text>";
    }
    o << "</svg>";
    return o.str();
}

std::string SkillTable(const Summary& s) {
    std::ostringstream o;
    o << "<table><tr><th>hero · skill</th><th title='releases of the skill'>uses</th>"
      << "<th title='uses per appearance of the hero'>uses per match</th>"
      << "<th title='hits that did damage, one per fighter struck'>hits</th>"
      << "<th title='hits over uses: below 1 it often misses, above 1 it strikes several'>hits per use</th>"
      << "<th title='releases that struck at least one fighter, over uses'>connect rate</th>"
      << "<th title='after the victims&#39; defence'>damage per hit</th>"
      << "<th title='after the victims&#39; defence, per appearance of the hero'>damage per match</th>"
      << "<th title='the most one release did to one victim, over its full hit points'>largest release</th></tr>";
    for (const auto& [key, k] : s.bySkill) {
        const SkillRates r = Rates(k);
        // Kinds below 2 are hits that are no skill of the hero's, so there are no releases to
        // count. The columns based on uses show a dash for them, while hits and damage are still
        // filled in.
        const bool own = key.second >= 2;
        // A skill that was never released prints 0 uses but dashes for its rates, and damage per
        // hit needs at least one hit. 40 uses with 50 hits read as 1.25 hits per use.
        o << "<tr><td>" << HeroName(key.first) << " · " << Escape(SkillLabel(key.second)) << "</td><td>"
          << (own ? std::to_string(k.uses) : "—") << "</td><td>" << (own ? Fixed(r.usesPerMatch, 2) : "—")
          << "</td><td>" << k.hits << "</td><td>" << (own && k.uses ? Fixed(r.hitRate, 2) : "—") << "</td><td>"
          << (own && k.uses ? Pct(r.connectRate) : "—") << "</td><td>" << (k.hits ? Fixed(r.perHit, 0) : "—")
          << "</td><td>" << Fixed(r.perMatch, 0) << "</td><td>" << (own && k.uses ? Pct(k.maxReleaseShare) : "—")
          << "</td></tr>";
    }
    o << "</table>";
    return o.str();
}

// `ownFair`: a column with each row's own fair share, the one its flag is judged by.
std::string TallyTable(const std::string& head, const std::vector<std::pair<std::string, const Tally*>>& rows,
                       bool ownFair) {
    std::ostringstream o;
    // The fair share heading and its cell in the loop depend on the same ownFair; if one changed
    // alone, every later value would stand under the wrong heading.
    o << "<table><tr><th>" << head
      << "</th><th title='fighters of this row over the run'>seen</th>"
         "<th title='appearances that were the last one standing'>wins</th><th>win rate</th><th>95 % interval</th>"
      << (ownFair ? "<th title='the share of wins this row&#39;s own matches offered'>fair share</th>" : "")
      << "<th title='mean place, 1 = last standing'>placing</th><th title='mean per appearance'>kills</th>"
         "<th title='mean per appearance'>deaths</th>"
         "<th title='mean damage the victims lost per appearance, after their defence'>dealt (after defence)</th>"
         "<th title='mean damage booked per appearance, after its own defence'>taken (after defence)</th>"
         "<th title='pickups taken, mean per appearance'>props</th>"
         "<th title='highest in-match level, mean'>level</th><th></th></tr>";
    for (const auto& [name, t] : rows) {
        // A non-empty flag does two things here: it selects the tinted row style and fills the
        // last, unnamed column with the warning.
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

// Builds the row lists from the Summary first, then streams the sections in reading order into one
// string. The lists only borrow from `s`, which has to stay unchanged until the page is finished.
std::string HtmlReport(const std::vector<MatchResult>& results, const Summary& s, const std::string& runLine) {
    std::vector<std::pair<std::string, const Tally*>> heroRows, diffRows;
    // The lists store addresses of the map's own elements, so the bindings must stay references:
    // bound by value, &t would point at a loop copy that is gone when the tables are drawn.
    for (const auto& [hero, t] : s.byHero) heroRows.emplace_back(HeroName(hero), &t);
    for (const auto& [key, t] : s.byHeroDifficulty)
        diffRows.emplace_back(HeroName(key.first) + " · difficulty " + std::to_string(key.second), &t);
    const std::vector<std::string> flagged = FlaggedRows(s);
    std::vector<RateRow> stageRates, missionRates;
    std::vector<std::pair<std::string, const Outcomes*>> stageRows, missionRows, mapRows;
    for (const auto& [stage, m] : s.byStage) {
        stageRates.push_back({"stage " + std::to_string(stage), m.win, m.matches});
        stageRows.emplace_back("stage " + std::to_string(stage), &m);
    }
    for (const auto& [mission, m] : s.byMission) {
        const std::string label = "mission " + std::to_string(mission) + " · " + m.map;
        missionRates.push_back({label, m.win, m.matches});
        missionRows.emplace_back(label, &m);
    }
    for (const auto& [map, m] : s.byMap) mapRows.emplace_back(map, &m);

    std::ostringstream o;
    // The charts rely on these classes for colour and text alignment, for example lbl for
    // right-aligned row labels, so renaming a class here means changing the chart code too.
    o << "<!doctype html><html lang='en'><head><meta charset='utf-8'><title>arena-sim report</title><style>"
         "body{margin:0;background:#121826;color:#dfe5f2;font:15px/1.45 'DejaVu Sans',sans-serif}"
         "main{max-width:980px;margin:0 auto;padding:28px 24px 60px}"
         "h1{font-size:26px;margin:0 0 4px}h2{font-size:18px;margin:34px 0 10px;color:#fff}"
         ".run{color:#8d97ad;font-family:monospace;font-size:13px}p.note{color:#aeb8cc;font-size:13px;margin:6px 0}"
         ".cards{display:flex;gap:12px;flex-wrap:wrap;margin:18px 0}"
         ".card{background:#1b2336;border-radius:10px;padding:12px 16px;min-width:120px}"
         ".card b{display:block;font-size:22px;color:#fff}.card span{color:#8d97ad;font-size:12px}"
         ".ok{background:#163326;border-left:4px solid #3cc48a;padding:10px 14px;border-radius:6px}"
         ".bad{background:#3a1c1c;border-left:4px solid #e8533c;padding:10px 14px;border-radius:6px}"
         "svg{background:#1b2336;border-radius:10px;display:block;width:100%;height:auto}"
         "svg text{fill:#dfe5f2;font-size:13px}svg .ax{fill:#8d97ad;font-size:11px;text-anchor:middle}"
         "svg .key{font-size:12px}svg .in{fill:#121826;font-size:12px;text-anchor:middle}"
         "svg .lbl{text-anchor:end}svg .val{fill:#fff;font-size:12px;paint-order:stroke;stroke:#1b2336;stroke-width:4px}svg .fair{fill:#ffd34d;font-size:12px;text-anchor:middle}"
         "table{border-collapse:collapse;width:100%;font-size:13px;background:#1b2336;border-radius:10px;overflow:hidden}"
         "th,td{padding:6px 8px;text-align:right}th:first-child,td:first-child{text-align:left}"
         "th{background:#232d45;color:#aeb8cc;font-weight:normal}tr:nth-child(even) td{background:#19202f}"
         "tr.flag td{color:#ffb3a6}dl{font-size:13px;color:#aeb8cc}dt{color:#fff;font-family:monospace;margin-top:8px}"
         "dd{margin:2px 0 0 18px}</style></head><body><main>";
    o << "<h1>Balance report</h1><div class='run'>" << Escape(runLine) << "</div>";
    o << "<div class='cards'><div class='card'><b>" << s.matches << "</b><span>matches</span></div>"
      << "<div class='card'><b>" << Pct(s.matches ? static_cast<double>(s.wins) / s.matches : 0)
      << "</b><span>player's win rate</span></div>"
      << "<div class='card'><b>" << s.wins << " / " << s.losses << " / " << s.draws
      << "</b><span>player won / player out / stopped</span></div>"
      << "<div class='card'><b>" << s.squeezed << "</b><span>ended after the game's time limit</span></div>"
      << "<div class='card'><b>" << Fixed(s.medianSeconds) << " s</b><span>median match length</span></div>"
      << "<div class='card'><b>" << Pct(s.fairShare) << "</b><span>fair share of wins per fighter</span></div></div>";
    if (flagged.empty()) {
        o << "<div class='ok'>No row of the hero or difficulty tables is flagged: no win-rate interval lies wholly "
             "outside its fair share.</div>";
    } else {
        o << "<div class='bad'>Flagged (the whole 95 % interval of the win rate lies outside the fair share): ";
        for (std::size_t i = 0; i < flagged.size(); ++i) o << (i ? ", " : "") << Escape(flagged[i]);
        o << ".</div>";
    }
    o << "<h2>The player's win rate by stage</h2>"
      << "<p class='note'>the difficulty curve: the share of the player's matches its hero ended as the last one "
         "standing, with the 95 % interval</p>"
      << RateChart(stageRates, "#3cc48a");
    o << "<h2>The player's win rate by mission</h2>" << RateChart(missionRates, "#3c8de8");
    o << "<h2>How the matches ended</h2>"
      << "<p class='note'>player out: the player's hero died and the match stopped there, as it does in the game "
         "(nobody wins it); stopped: at --time-limit; time limit: ended after the game's own time limit, while "
         "its safe area shrank (each of those is also won or out)</p>"
      << EndingsChart(stageRows) << "<p></p>" << OutcomesTable("stage", stageRows) << "<p></p>"
      << OutcomesTable("mission · map", missionRows);
    o << "<h2>By map</h2>" << OutcomesTable("map", mapRows);
    o << "<h2>Win rate by hero</h2>"
      << "<p class='note'>every fighter of every match, opponents and the player's hero alike. The fair share ("
      << Pct(s.fairShare)
      << ") is the win rate each would have if all heroes were equal: the run's wins over its fighters. It is below "
         "one in the number of fighters because a match the player's hero leaves stops without a winner. A hero "
         "whose whole interval lies above it is flagged strong, wholly below it weak.</p>"
      << WinChart(s);
    // No fair share column here: every hero is judged against the one run-wide share, which the
    // text and chart above already show.
    o << "<h2>Heroes</h2>" << TallyTable("hero", heroRows, false);
    o << "<h2>Skills</h2>"
      << "<p class='note'>how often each skill is used and how often it lands, apart from how strong a hit is; "
         "damage after the victims' defence</p>"
      << SkillTable(s) << "<h2>Damage per match by skill</h2>" << SkillChart(s);
    o << "<h2>Match length</h2>" << LengthChart(results)
      << "<p class='note'>red bars hold matches that ended after the game's time limit or were stopped at --time-limit</p>";
    o << "<h2>Opponents by difficulty</h2>"
      << "<p class='note'>each row is judged by the share of wins its own matches offered (its fair share column): "
         "difficulties play in missions of different sizes</p>"
      << TallyTable("hero · difficulty", diffRows, true);
    o << "<h2>What the columns mean</h2><dl>";
    // The same meanings go into results.json, so a column's wording is changed in ColumnMeanings
    // and not here.
    for (const auto& [name, meaning] : ColumnMeanings()) o << "<dt>" << Escape(name) << "</dt><dd>" << Escape(meaning) << "</dd>";
    o << "</dl></main></body></html>\n";
    return o.str();
}

}  // namespace sim
