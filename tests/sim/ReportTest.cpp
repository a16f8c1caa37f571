#include "sim/SimReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

// The player's side by stage, mission and map, and each skill's uses and hits,
// survive the trip from a match's process (its result line) into the summary.
TEST(SimFigures, StagesMissionsMapsAndSkillsAreCountedFromTheResultLines) {
    struct Played {
        int stage, mission;
        const char* map;
        const char* outcome;
        double seconds;
    };
    const Played played[] = {{0, 1, "Map_01", "win", 60},   {0, 1, "Map_01", "loss", 30}, {0, 1, "Map_01", "loss", 90},
                             {1, 2, "Map_02", "draw", 600}, {1, 2, "Map_02", "win", 120}, {2, 1, "Map_01", "loss", 45}};
    std::vector<sim::MatchResult> runs;
    for (const auto& p : played) {
        sim::MatchResult r;
        r.stage = p.stage;
        r.mission = p.mission;
        r.map = p.map;
        r.outcome = p.outcome;
        r.seconds = p.seconds;
        r.hitsOnPlayer = 3;
        sim::FighterResult f;
        f.id = "BRAX_ZSQ_0";
        f.hero = 3;  // Garrak: his skills are hit kinds 11, 12, 13
        f.player = true;
        f.usesBySkill = {{11, 4}, {12, 2}};
        f.hitsBySkill = {{11, 6}, {12, 1}, {0, 3}};
        f.damageBySkill = {{11, 600.0}, {12, 50.0}, {0, 30.0}};
        f.connectsBySkill = {{11, 3}, {12, 1}};
        f.maxReleaseShareBySkill = {{11, p.seconds / 1000.0}, {12, 0.05}};
        r.fighters.push_back(f);
        sim::MatchResult back;
        std::string error;
        ASSERT_TRUE(sim::FromJson(sim::ToJson(r), back, error)) << error;
        runs.push_back(back);
    }
    const sim::Summary s = sim::Summarise(runs);

    const sim::Outcomes& stage0 = s.byStage.at(0);
    EXPECT_EQ(stage0.matches, 3);
    EXPECT_EQ(stage0.wins, 1);
    EXPECT_EQ(stage0.losses, 2);
    EXPECT_NEAR(stage0.win.rate, 1.0 / 3.0, 1e-9);
    EXPECT_LT(stage0.win.lo, stage0.win.rate);
    EXPECT_DOUBLE_EQ(stage0.medianSeconds, 60);
    EXPECT_NEAR(stage0.hitsOnPlayerPerMinute, 3.0, 1e-9);  // 9 hits in 180 s
    EXPECT_EQ(s.byStage.at(1).draws, 1);
    // Mission 1 is played at stages 0 and 2.
    EXPECT_EQ(s.byMission.at(1).matches, 4);
    EXPECT_EQ(s.byMission.at(1).map, "Map_01");
    EXPECT_EQ(s.byMap.at("Map_02").wins, 1);

    const sim::SkillTally& dash = s.bySkill.at({3, 11});
    EXPECT_EQ(dash.appearances, 6);
    EXPECT_EQ(dash.uses, 24);
    EXPECT_EQ(dash.hits, 36);
    const sim::SkillRates r = sim::Rates(dash);
    EXPECT_NEAR(r.hitRate, 1.5, 1e-9);     // a use can strike several fighters
    EXPECT_NEAR(r.perHit, 100.0, 1e-9);    // 3600 over 36 hits
    EXPECT_NEAR(r.perMatch, 600.0, 1e-9);  // per appearance
    EXPECT_NEAR(r.connectRate, 0.75, 1e-9);  // 18 of 24 releases struck someone
    // The largest release is the largest of any match, the run's too.
    EXPECT_NEAR(dash.maxReleaseShare, 0.6, 1e-9);
    EXPECT_NEAR(s.maxReleaseShare, 0.6, 1e-9);
    EXPECT_EQ(s.maxReleaseSkill, (std::pair<int, int>{3, 11}));
    // Skill three was never used: it still has its row, at zero.
    EXPECT_EQ(s.bySkill.at({3, 13}).uses, 0);
    EXPECT_EQ(s.bySkill.at({3, 13}).appearances, 6);
    // Props and bumps have hits and no uses.
    EXPECT_EQ(s.bySkill.at({3, 0}).hits, 18);
    EXPECT_EQ(s.bySkill.at({3, 0}).uses, 0);
}

// The banner names every flagged row, the difficulty table's too: no all-clear
// while a table below flags something.
TEST(SimFigures, AMatchEndedAfterTheGamesTimeLimitCountsUnderTimeLimitBesideHowItEnded) {
    struct Played {
        const char* outcome;
        bool squeezed;
    };
    std::vector<sim::MatchResult> runs;
    for (Played p : {Played{"win", true}, Played{"loss", true}, Played{"loss", false}, Played{"draw", false}}) {
        sim::MatchResult r;
        r.outcome = p.outcome;
        r.squeezed = p.squeezed;
        r.seconds = p.squeezed ? 230 : 90;
        sim::MatchResult back;
        std::string error;
        ASSERT_TRUE(sim::FromJson(sim::ToJson(r), back, error)) << error;
        runs.push_back(back);
    }
    const sim::Summary s = sim::Summarise(runs);
    EXPECT_EQ(s.squeezed, 2);
    EXPECT_EQ(s.wins + s.losses + s.draws, 4) << "the outcomes still partition the matches";
    const sim::Outcomes& stage = s.byStage.at(0);
    EXPECT_EQ(stage.squeezed, 2);
    EXPECT_EQ(stage.wins, 1);
    EXPECT_EQ(stage.losses, 2);
    EXPECT_EQ(stage.draws, 1);
}

TEST(SimFigures, TheBannerAgreesWithEveryTable) {
    auto match = [](int winner) {
        sim::MatchResult r;
        r.outcome = "loss";
        for (int i = 0; i < 4; ++i) {
            sim::FighterResult f;
            f.hero = i % 2;
            f.difficulty = i < 2 ? 1 : 2;
            f.won = i == winner;
            r.fighters.push_back(f);
        }
        return r;
    };
    struct Case {
        const char* name;
        int (*winner)(int m);
        bool flagged;
    };
    const Case cases[] = {
        // Every fighter wins its share.
        {"even", [](int m) { return m % 4; }, false},
        // Each hero wins half, but always at difficulty 1: the heroes are even, their difficulty rows are not.
        {"difficulty only", [](int m) { return m % 2; }, true},
    };
    for (const auto& c : cases) {
        std::vector<sim::MatchResult> runs;
        for (int m = 0; m < 400; ++m) runs.push_back(match(c.winner(m)));
        const sim::Summary s = sim::Summarise(runs);
        for (const auto& [hero, t] : s.byHero) EXPECT_EQ(t.flag, "") << c.name << " hero " << hero;
        const std::string page = sim::HtmlReport(runs, s, "test");
        EXPECT_EQ(sim::FlaggedRows(s).empty(), !c.flagged) << c.name;
        EXPECT_EQ(page.find("class='ok'") != std::string::npos, !c.flagged) << c.name;
        EXPECT_EQ(page.find("class='bad'") != std::string::npos, c.flagged) << c.name;
        if (c.flagged) {
            EXPECT_NE(page.find("Kalto · difficulty 1 (strong)"), std::string::npos) << c.name;
        }
    }
}

}  // namespace

namespace {

// Fields of one CSV line, quoted fields taken whole.
std::size_t CsvFieldCount(const std::string& line) {
    std::size_t n = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) ++n;
    }
    return n;
}

// Every row of skills.csv has as many fields as its header, the label of props
// and bumps (which holds a comma) included.
TEST(SimFiles, EverySkillsRowHasTheHeadersColumns) {
    sim::MatchResult r;
    r.outcome = "win";
    r.seconds = 60;
    sim::FighterResult f;
    f.id = "BRAX_ZSQ_0";
    f.hero = 0;
    f.player = true;
    f.won = true;
    f.usesBySkill = {{2, 3}};
    f.hitsBySkill = {{2, 2}, {0, 1}};
    f.damageBySkill = {{2, 200.0}, {0, 10.0}};
    r.fighters.push_back(f);
    const std::vector<sim::MatchResult> runs{r};
    const std::string dir = testing::TempDir() + "sim_files_skills";
    std::string error;
    ASSERT_TRUE(sim::WriteReports(dir, runs, sim::Summarise(runs), "test run", error)) << error;
    std::ifstream in(dir + "/skills.csv");
    std::string header, line;
    ASSERT_TRUE(std::getline(in, header));
    int rows = 0;
    bool sawBumps = false;
    while (std::getline(in, line)) {
        ++rows;
        sawBumps = sawBumps || line.find("props, bumps") != std::string::npos;
        EXPECT_EQ(CsvFieldCount(line), CsvFieldCount(header)) << line;
    }
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(sawBumps);
}

}  // namespace
