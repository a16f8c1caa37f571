#pragma once
// Plays a run's matches on J cores: the booted world forks one child process
// per match (at most J alive at once); each child plays its match and hands
// its result back as one JSON line on a pipe. A child that dies or sends
// nothing is a failed match, reported and left out of the figures.

#include "sim/SimMatch.h"

#include <functional>
#include <vector>

namespace sim {

struct RunProgress {
    int done = 0, failed = 0, total = 0;
    double elapsed = 0;  // wall seconds since the run started
};

struct RunOutput {
    std::vector<MatchResult> results;  // in match order
    std::vector<int> failed;           // indices of matches that did not report
};

// `progress` is called after every finished match (and not more often than
// that). `jobs` ≥ 1.
RunOutput RunMatches(SimWorld& world, const std::vector<MatchSpec>& specs, int jobs,
                     const std::function<void(const RunProgress&)>& progress);

}  // namespace sim
