// arena-sim: headless balance matches on the game's own code.

#include "data/ConfigRules.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "sim/SimMatch.h"
#include "sim/SimOptions.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Returns the exit code, so main can print the reason and stop in one statement. Code 2 covers
// refused input and reports that could not be written; 1 is kept for matches that failed to run.
int Bad(const std::string& message) {
    std::fprintf(stderr, "arena-sim: %s\n", message.c_str());
    return 2;
}

// Rebuilds the command line for the reports, with a fixed program name in place of argv[0].
// Arguments are joined by single spaces, without quoting.
std::string RunLine(int argc, char** argv) {
    std::string line = "arena-sim";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    sim::SimOptions opt;
    std::string error;
    if (!sim::ParseSimOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "arena-sim: %s\n%s", error.c_str(), sim::SimUsage());
        return 2;
    }
    if (opt.help) {
        std::fputs(sim::SimUsage(), stdout);
        return 0;
    }
    rt::SetLogToStderr(opt.log);
    // Without the log option the level is off altogether, so stderr carries only this program's
    // own messages and progress.
    if (!opt.log) rt::SetLogLevel(rt::LogLevel::Off);

    const std::string configPath =
            opt.config.empty() ? rt::Paths::Join(rt::Paths::Content(), "config/config.json") : opt.config;
    const std::string settingsPath =
            opt.appSetting.empty() ? rt::Paths::Join(rt::Paths::Content(), "config/app_setting.json") : opt.appSetting;
    std::string configText, settingsText;
    if (!rt::ReadTextFile(configPath, configText)) return Bad("cannot read the configuration document " + configPath);
    if (!rt::ReadTextFile(settingsPath, settingsText)) return Bad("cannot read the remote settings " + settingsPath);
    cfg::IssueList issues;
    // A listed issue stops the run even when the check itself returns true.
    if (!cfg::CheckDocumentText(configText, issues) || !issues.Items().empty()) {
        for (const auto& i : issues.Items()) std::fprintf(stderr, "%s\n", i.Line().c_str());
        return Bad(configPath + " is refused by the document checks (the lines above); nothing was played");
    }

    sim::SimWorld world;
    // The mission, difficulty and level checks below ask the booted world, so they cannot move
    // above this call.
    if (!world.Boot(configText, settingsText, error)) return Bad(error);
    const int missions = world.MissionCount();
    if (opt.mission && !world.HasMission(*opt.mission))
        return Bad("there is no mission " + std::to_string(*opt.mission) + " in " + configPath);
    // Stages count from 0 and the option is an optional, so stage 0 counts as given. With 10
    // missions, 9 is the last accepted.
    if (opt.stage && *opt.stage >= missions)
        return Bad("there is no stage " + std::to_string(*opt.stage) + " (the document has " + std::to_string(missions) +
                   " missions: stages 0 to " + std::to_string(missions - 1) + ")");
    // Difficulty 0 means none was asked for and skips the check; the same goes for the player's
    // difficulty.
    if (opt.difficulty && !world.HasAiDifficulty(opt.difficulty))
        return Bad("the AI table has no difficulty " + std::to_string(opt.difficulty) + " for every hero");
    if (opt.playerDifficulty && !world.HasAiDifficulty(opt.playerDifficulty))
        return Bad("the AI table has no difficulty " + std::to_string(opt.playerDifficulty) + " for every hero");
    if (!world.HasLevel(opt.level)) return Bad("the level table has no level " + std::to_string(opt.level));

    std::vector<int> heroes = opt.heroes;
    if (heroes.empty()) heroes = {0, 1, 2, 3, 4};
    std::vector<sim::MatchSpec> specs;
    // Without --stage or --mission style choices the stages rotate: with 3 missions, match 7 plays
    // stage 1. A chosen mission 3 of 10 gives stage 2 in every match.
    for (int i = 0; i < opt.matches; ++i) {
        sim::MatchSpec s;
        s.index = i;
        s.seed = sim::MatchSeed(opt.seed, i);
        // A mission's stage is the one the table maps to it (stage s plays mission s mod count + 1).
        s.stage = opt.mission ? (*opt.mission - 1) % missions : opt.stage ? *opt.stage : i % missions;
        // Heroes rotate by match index: with the default five, match 7 gets hero 2.
        s.playerHero = heroes[static_cast<std::size_t>(i) % heroes.size()];
        if (!opt.heroes.empty()) s.heroes = opt.heroes;
        s.difficulty = opt.difficulty;
        s.playerDifficulty = opt.playerDifficulty;
        s.level = opt.level;
        s.timeLimit = opt.timeLimit;
        s.frameTime = static_cast<float>(opt.frameTime);
        specs.push_back(s);
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
    const int jobs = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Descriptor 2 is tested because progress goes to stderr; stdout carries the summary table.
    const bool tty = !opt.quiet && ::isatty(2);
    auto progress = [&](const sim::RunProgress& p) {
        if (opt.quiet) return;
        // Both divisions are guarded against zero. With 50 of 200 done in 10 seconds, the rate is
        // 5 and 30 seconds are left.
        const double rate = p.elapsed > 0 ? p.done / p.elapsed : 0;
        const double left = rate > 0 ? (p.total - p.done) / rate : 0;
        // A terminal line is redrawn at every call; a redirected log gets a line per 50 matches
        // and the last one.
        if (tty || p.done == p.total || p.done % 50 == 0) {
            std::fprintf(stderr, "%s[%d/%d] %.1f matches/s, %.0f s left%s%s", tty ? "\r" : "", p.done, p.total, rate,
                         left, p.failed ? (", " + std::to_string(p.failed) + " failed").c_str() : "",
                         tty ? "   " : "\n");
        }
    };
    const sim::RunOutput run = sim::RunMatches(world, specs, jobs, progress);
    // Progress on a terminal ends without a newline, so the line is closed here before other
    // output.
    if (tty) std::fputc('\n', stderr);

    const sim::Summary summary = sim::Summarise(run.results);
    if (!sim::WriteReports(opt.out, run.results, summary, RunLine(argc, argv), error)) return Bad(error);
    std::fputs(sim::SummaryTable(summary).c_str(), stdout);
    std::printf("wrote %s/report.html, results.json, matches.csv, heroes.csv, heroes_difficulty.csv, stages.csv, "
                "missions.csv, maps.csv, skills.csv\n",
                opt.out.c_str());
    // Tested last, so the reports and the table come out even when some matches failed.
    if (!run.failed.empty()) {
        std::fprintf(stderr, "arena-sim: %zu matches failed to run\n", run.failed.size());
        return 1;
    }
    return 0;
}
