#include "sim/SimReport.h"

#include <gtest/gtest.h>

namespace {

TEST(SimFigures, TheWinIntervalHoldsTheRateAndFlagsOnlyWhatLiesWhollyOutside) {
    struct Case {
        int wins, n;
        double lo, hi;  // Wilson 95 %, to three places
    };
    const Case cases[] = {{0, 10, 0.0, 0.278}, {5, 10, 0.237, 0.763}, {10, 10, 0.722, 1.0}, {50, 200, 0.195, 0.314}};
    for (const auto& c : cases) {
        const sim::Interval i = sim::WinInterval(c.wins, c.n);
        EXPECT_NEAR(i.lo, c.lo, 1e-3) << c.wins << "/" << c.n;
        EXPECT_NEAR(i.hi, c.hi, 1e-3) << c.wins << "/" << c.n;
        EXPECT_LE(i.lo, i.rate);
        EXPECT_GE(i.hi, i.rate);
    }
    // Four heroes: one wins everything it plays, one never; fair share is 1/4 of appearances.
    std::vector<sim::MatchResult> runs;
    for (int m = 0; m < 200; ++m) {
        sim::MatchResult r;
        r.outcome = "loss";
        for (int h = 0; h < 4; ++h) {
            sim::FighterResult f;
            f.hero = h;
            f.won = h == 0;
            r.fighters.push_back(f);
        }
        runs.push_back(r);
    }
    const sim::Summary s = sim::Summarise(runs);
    EXPECT_NEAR(s.fairShare, 0.25, 1e-9);
    EXPECT_EQ(s.byHero.at(0).flag, "strong");
    EXPECT_EQ(s.byHero.at(1).flag, "weak");
    // A run where nobody ever won flags nobody.
    for (auto& r : runs) r.fighters[0].won = false;
    const sim::Summary none = sim::Summarise(runs);
    for (const auto& [hero, t] : none.byHero) EXPECT_EQ(t.flag, "") << hero;
}

}  // namespace
