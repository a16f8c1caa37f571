// How the standalone arena-server starts: where its accounts go by default,
// and the two things it must refuse to start on (a port another server holds,
// a damaged database), each with a message an operator can act on.

#include "ServerTestSupport.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace srvtest;

namespace {

struct ServerRun {
    int exitCode = -1;      // -1: it started serving (and was stopped)
    bool stoppedOnTerm = false;  // it served, and SIGTERM ended it cleanly
    std::string firstLine;  // stdout, up to the first newline
    std::string errors;     // stderr
};

// Runs arena-server with `args` (and `env` added to the environment) until it
// exits or reports that it listens, in which case it is stopped.
ServerRun RunServer(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(ARENA_SERVER_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ARENA_SERVER_EXE, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ServerRun run;
    std::string stdoutText;
    bool outOpen = true, errOpen = true, listening = false;
    // A safety net only: a server that neither exits nor listens fails the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((outOpen || errOpen) && !listening && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, 200) < 0 && errno != EINTR) break;
        char buf[512];
        if (fds[0].revents) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) outOpen = false;
            else stdoutText.append(buf, static_cast<size_t>(n));
            listening = stdoutText.find('\n') != std::string::npos;
        }
        if (fds[1].revents) {
            ssize_t n = read(err[0], buf, sizeof buf);
            if (n <= 0) errOpen = false;
            else run.errors.append(buf, static_cast<size_t>(n));
        }
    }
    run.firstLine = stdoutText.substr(0, stdoutText.find('\n'));
    if (listening || outOpen || errOpen) kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    close(err[0]);
    if (!listening && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.stoppedOnTerm = listening && done != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

class ServerStart : public ServerTest {};

TEST_F(ServerStart, APortAnotherServerListensOnIsRefusedWithExitOne) {
    // The fixture's server holds port_.
    std::string where = "127.0.0.1:" + std::to_string(port_);
    ServerRun run = RunServer({"--listen", where, "--db", dir_ + "/second.db", "--config", FixtureConfigDir()});
    EXPECT_EQ(run.exitCode, 1) << "a second server started on " << where << ": " << run.firstLine;
    EXPECT_NE(run.errors.find(where), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("in use"), std::string::npos) << run.errors;
    // The first server still serves every call.
    EXPECT_TRUE(Login("still-here").Ok());
}

TEST_F(ServerStart, WithoutADatabaseFlagTheAccountsLiveInTheDataHome) {
    std::string home = dir_ + "/data-home";
    ServerRun run = RunServer({"--listen", "127.0.0.1:0", "--config", FixtureConfigDir()}, {{"XDG_DATA_HOME", home}});
    EXPECT_EQ(run.exitCode, -1) << run.errors;
    EXPECT_EQ(run.firstLine.rfind("arena-server listening on 127.0.0.1:", 0), 0u) << run.firstLine;
    EXPECT_TRUE(std::filesystem::exists(home + "/arena-server/server.db")) << run.errors;
    EXPECT_TRUE(run.stoppedOnTerm) << "SIGTERM did not stop the server";
}

// Copies a database with an account in it, then spoils the copy.
std::string DamagedCopy(const std::string& good, const std::string& name, const std::function<void(std::fstream&)>& spoil) {
    std::string path = std::filesystem::path(good).parent_path() / name;
    std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    spoil(f);
    return path;
}

TEST_F(ServerStart, ADamagedDatabaseIsRefusedNamingItAndTheWayBack) {
    ASSERT_TRUE(Login("someone").Ok());
    server_.Stop();  // checkpoints: the whole database is in the one file now
    std::string good = settings_.dbPath;

    struct Case {
        const char* name;
        std::function<void(std::fstream&)> spoil;
    };
    const Case cases[] = {
        {"not a database at all", [](std::fstream& f) { f.seekp(0); f << std::string(100, 'x'); }},
        {"a table page's header overwritten", [](std::fstream& f) { f.seekp(4096); f << std::string(16, 'B'); }},
        {"cut short", [](std::fstream&) {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = DamagedCopy(good, "damaged-" + std::to_string(n++) + ".db", c.spoil);
        if (std::string(c.name) == "cut short") std::filesystem::resize_file(path, std::filesystem::file_size(good) / 2 + 100);
        ServerRun run = RunServer({"--listen", "127.0.0.1:0", "--db", path, "--config", FixtureConfigDir()});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": it served from the damaged file";
        EXPECT_NE(run.errors.find(path), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("damaged"), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("backup"), std::string::npos) << c.name << ": " << run.errors;
    }

    // The untouched file still starts, with its account.
    StartServer();
    Answer again = Login("someone");
    ASSERT_TRUE(again.Ok()) << again.text;
    EXPECT_EQ(IntOf(again.json["user"], "login_times"), 2);
}

}  // namespace
