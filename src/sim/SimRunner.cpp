/*
 * Runs each match spec in a forked child and gathers the reported results by match index. The loop
 * alternates two steps: it starts children until `jobs` are alive or the specs run out, then polls
 * their pipes and appends what arrives to each child's text. The end of a pipe is the signal to
 * reap that child, parse its text and count the match as reported or failed, which frees a place
 * for the next spec.
 */
#include "sim/SimRunner.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace sim {

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;
    int index = 0;
    std::string text;
};

// A write may take only part of the text, so the loop goes on from `off`. An error ends it with
// false, which the child turns into a non-zero exit status.
bool WriteAll(int fd, const std::string& s) {
    std::size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

RunOutput RunMatches(SimWorld& world, const std::vector<MatchSpec>& specs, int jobs,
                     const std::function<void(const RunProgress&)>& progress) {
    RunOutput out;
    const auto start = std::chrono::steady_clock::now();
    std::map<int, MatchResult> byIndex;
    std::vector<Child> live;
    std::size_t next = 0;
    RunProgress p;
    p.total = static_cast<int>(specs.size());
    jobs = std::max(1, jobs);

    while (next < specs.size() || !live.empty()) {
        while (next < specs.size() && static_cast<int>(live.size()) < jobs) {
            int fds[2];
            // The parent closes its write end right after the fork; while that stayed open, read
            // would never reach the end of the child's output.
            if (::pipe(fds) != 0) break;
            // Text still buffered here would be copied into the child by fork and could be printed
            // twice.
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                // The child works on its own copy of the world's memory, so the next fork starts
                // from the parent's unchanged state.
                const MatchResult r = world.Run(specs[next]);
                const bool ok = WriteAll(fds[1], ToJson(r) + "\n");
                ::close(fds[1]);
                // Leave without unwinding the world the parent still owns.
                ::_exit(ok ? 0 : 3);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                break;
            }
            live.push_back(Child{pid, fds[0], specs[next].index, {}});
            ++next;
        }
        if (live.empty()) break;  // fork or pipe failed with nothing running

        std::vector<pollfd> pfds;
        for (const auto& c : live) pfds.push_back(pollfd{c.fd, POLLIN, 0});
        if (::poll(pfds.data(), pfds.size(), 1000) < 0) continue;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = ::read(live[i].fd, buf, sizeof buf);
            if (n > 0) {
                live[i].text.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // End of the child's output: it has reported (or died).
            Child c = live[i];
            ::close(c.fd);
            // Waiting comes after the pipe's end because a child with a long result blocks in
            // write until the parent reads.
            int status = 0;
            ::waitpid(c.pid, &status, 0);
            MatchResult r;
            std::string error;
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (clean && FromJson(c.text, r, error)) {
                byIndex[c.index] = std::move(r);
            } else {
                out.failed.push_back(c.index);
                ++p.failed;
                std::fprintf(stderr, "\narena-sim: match %d did not report (%s)\n", c.index,
                             WIFSIGNALED(status) ? ("signal " + std::to_string(WTERMSIG(status))).c_str()
                                                 : error.empty() ? "exit status" : error.c_str());
            }
            live.erase(live.begin() + static_cast<long>(i));
            pfds.erase(pfds.begin() + static_cast<long>(i));
            // The erase moved the next child to place i; stepping back from 0 wraps, and ++i
            // returns it to 0.
            --i;
            ++p.done;
            p.elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (progress) progress(p);
        }
    }
    // Children finish in any order; the map's key order restores the match order.
    for (auto& [i, r] : byIndex) out.results.push_back(std::move(r));
    return out;
}

}  // namespace sim
