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

// Difficulties play in missions of different sizes, and a fighter among four
// wins far more often than one among ten: a hero x difficulty row is judged by
// the share of wins its own matches offered, not by the run's pooled share.
TEST(SimFigures, ADifficultyRowIsJudgedByTheShareItsOwnMatchesOffered) {
    // `n` opponents of one difficulty, heroes 0 and 1 in turn; fighter `winner` wins.
    auto match = [](int n, int difficulty, int winner) {
        sim::MatchResult r;
        r.outcome = "loss";
        for (int i = 0; i < n; ++i) {
            sim::FighterResult f;
            f.hero = i % 2;
            f.difficulty = difficulty;
            f.won = i == winner;
            r.fighters.push_back(f);
        }
        return r;
    };
    struct Case {
        const char* name;
        int smallWonByHero0;  // of 200 four-fighter difficulty-1 matches (the rest won by hero 1)
        const char* hero0Easy;
        const char* hero1Easy;
    };
    const Case cases[] = {
        {"each hero wins its quarter of the small matches", 100, "", ""},
        {"hero 0 wins every small match", 200, "strong", "weak"},
    };
    for (const auto& c : cases) {
        std::vector<sim::MatchResult> runs;
        for (int m = 0; m < 200; ++m) runs.push_back(match(4, 1, m < c.smallWonByHero0 ? 0 : 1));
        // Ten-fighter difficulty-3 matches, won by each hero in turn: a tenth each, their fair share.
        for (int m = 0; m < 200; ++m) runs.push_back(match(10, 3, m % 2));
        const sim::Summary s = sim::Summarise(runs);
        EXPECT_NEAR(s.fairShare, 400.0 / 2800.0, 1e-9) << c.name;
        EXPECT_NEAR(s.byHeroDifficulty.at({0, 1}).fair, 0.25, 1e-9) << c.name;
        EXPECT_NEAR(s.byHeroDifficulty.at({0, 3}).fair, 0.10, 1e-9) << c.name;
        EXPECT_EQ(s.byHeroDifficulty.at({0, 1}).flag, c.hero0Easy) << c.name;
        EXPECT_EQ(s.byHeroDifficulty.at({1, 1}).flag, c.hero1Easy) << c.name;
        // 10 % against the pooled 14 % would read as weak.
        EXPECT_EQ(s.byHeroDifficulty.at({0, 3}).flag, "") << c.name;
        EXPECT_EQ(s.byHeroDifficulty.at({1, 3}).flag, "") << c.name;
    }
}

}  // namespace
