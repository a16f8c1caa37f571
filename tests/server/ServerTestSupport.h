/*
 * Gives server tests a fixture that picks a database, lets Configure adjust the settings, starts
 * the server inside the test process and points an HTTP client at the port it reports. Plain,
 * Encoded and Login build a query and hand it through Send to Raw, which posts it and returns the
 * parsed reply as an Answer. Settings, server, port and client are shared by the fixture's
 * methods, so the client has to be rebuilt whenever the server is started again. SpawnServer and
 * Reap are separate from the fixture: they run the executable as a child process that can be given
 * limits and signals.
 */
#pragma once
// A real server on an ephemeral loopback port with a fresh database, and a
// client that speaks both body forms the way the game does.

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "srv/Codec.h"
#include "srv/Server.h"
#include "TestStore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace srvtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline std::string FixtureConfigDir() { return std::string(ARENA_SERVER_FIXTURES) + "/config"; }

// mkdtemp creates the folder and writes the unique name over the X's in place, hence the mutable
// buffer. The caller owns the folder and removes it.
inline std::string TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "arena-srv-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return made;
}

// Percent-encodes everything but the RFC 3986 unreserved characters, as the client does.
inline std::string Pct(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte has to be unsigned: a negative char is undefined for isalnum and would index `hex`
    // below zero. The first UTF-8 byte of 中 is 0xE4, so it becomes %E4.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

inline std::string JsonEscape(std::string_view s) {
    // Dumping a string yields it with surrounding quotes; cutting one character off both ends
    // leaves only the escaped inside, so a"b comes back as a\"b.
    std::string dumped = rt::Dump(rt::Json(std::string(s)));
    return dumped.substr(1, dumped.size() - 2);
}

inline int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Answer {
    int status = 0;
    rt::Json json;
    std::string text;
    std::string Code() const { return rt::MemberText(json, "code"); }
    std::string Message() const { return rt::MemberText(json, "message"); }
    // Both layers must agree: HTTP status 200 and a "code" member that reads as the text 0. A
    // default Answer has status 0 and so is not Ok.
    bool Ok() const { return status == 200 && Code() == "0"; }
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::SetLogToStderr(false);
        dir_ = TempDir();
        settings_.dbPath = dir_ + "/server.db";
        if (OnPostgres()) {
            std::string why;
            pgDb_ = PgDatabase::Create(&why);
            // The skip returns from SetUp before any server is started. GoogleTest still calls
            // TearDown, which then sees a null client and an empty pgDb_.
            if (pgDb_.empty()) GTEST_SKIP() << why;
            settings_.dbPath = pgDb_;
        }
        settings_.configDir = FixtureConfigDir();
        settings_.startMoney = 1000;
        settings_.startDiamond = 100;
        settings_.threads = 4;
        // Runs after the defaults and before the start, so a derived fixture's values win.
        Configure(settings_);
        StartServer();
    }
    void TearDown() override {
        // The order matters: the client's connection goes first, then the server lets go of the
        // database, and only then are the database and the folder removed. The error_code overload
        // keeps a failed removal from throwing.
        client_.reset();
        server_.Stop();
        if (!pgDb_.empty()) PgDatabase::Drop(pgDb_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    virtual void Configure(srv::ServerSettings&) {}

    void StartServer() {
        std::string error;
        port_ = server_.Start(settings_, &error);
        // A fatal assertion leaves only this function, with client_ still null; during SetUp it
        // also makes GoogleTest skip the test body.
        ASSERT_GT(port_, 0) << error;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_read_timeout(10, 0);
    }
    // Starts again with the same settings_, hence the same database, so a test can check what
    // outlives a restart.
    void RestartServer() {
        client_.reset();
        server_.Stop();
        StartServer();
    }

    // POSTs `query` to `path` both in the address and as the body, like the game.
    Answer Raw(const std::string& path, const std::string& query, const std::string& body,
               const std::string& skey = srv::kDefaultAccessKey, bool withKey = true) {
        httplib::Headers headers;
        // Without the key the header is absent altogether, which is a different request from one
        // carrying an empty key.
        if (withKey) headers.emplace("sKey", skey);
        std::string target = path + (query.empty() ? "" : "?" + query);
        auto res = client_->Post(target.c_str(), headers, body, "application/json");
        Answer a;
        // Fatal assertions need a void function, so a lost connection is recorded as a failure and
        // the caller gets an Answer with status 0.
        if (!res) {
            ADD_FAILURE() << "no answer for " << path;
            return a;
        }
        a.status = res->status;
        a.text = res->body;
        auto j = rt::ParseJsonObject(res->body);
        EXPECT_TRUE(j.has_value()) << "answer is not a JSON object: " << res->body;
        if (j) a.json = *j;
        return a;
    }
    Answer Send(const std::string& path, const std::string& query) { return Raw(path, query, query); }

public:
    // Token T with the pair a = "1 2" gives token=T&a=1%202. An empty token is left out and the
    // first pair then gets no ampersand. Only values are escaped, not keys.
    static std::string PlainQuery(const std::string& token, const Pairs& pairs) {
        std::string q = token.empty() ? "" : "token=" + token;
        for (const auto& [k, v] : pairs) q += (q.empty() ? "" : "&") + k + "=" + Pct(v);
        return q;
    }
    // The pairs become one JSON object of string values, Base64-encoded behind a fixed
    // four-character prefix: a = 1 turns into {"a":"1"} and then eyJhIjoiMSJ9. Unlike PlainQuery,
    // the token parameter is present even when empty.
    static std::string EncodedQuery(const std::string& token, const Pairs& pairs) {
        std::string json = "{";
        for (const auto& [k, v] : pairs) json += (json.size() > 1 ? "," : "") + ("\"" + k + "\":\"" + JsonEscape(v) + "\"");
        json += "}";
        return "token=" + token + "&_r=k3x9" + srv::Base64Encode(json);
    }
    static Pairs WithT(Pairs pairs) {
        pairs.insert(pairs.begin(), {"t", std::to_string(Now())});
        return pairs;
    }

protected:

    Answer Plain(const std::string& path, const std::string& token, const Pairs& pairs) {
        return Send("/" + path, PlainQuery(token, WithT(pairs)));
    }
    Answer Encoded(const std::string& path, const std::string& token, const Pairs& pairs) {
        return Send("/" + path, EncodedQuery(token, WithT(pairs)));
    }

    // `extra` can only replace fields already in the list; a key that is not there is ignored. No
    // "t" is added, unlike in Plain and Encoded.
    Answer Login(const std::string& code, const Pairs& extra = {}) {
        Pairs p = {{"code", code}, {"nickname", ""}, {"avatar", ""}, {"gender", ""}, {"country", "中国"},
                   {"province", ""}, {"city", ""}, {"device", "$"}, {"share_id", ""}, {"scene", ""}, {"v", "1.0.0"}};
        for (const auto& [k, v] : extra)
            for (auto& kv : p)
                if (kv.first == k) kv.second = v;
        return Send("/user/login", PlainQuery("", p));
    }
    std::string TokenFor(const std::string& code) {
        Answer a = Login(code);
        EXPECT_TRUE(a.Ok()) << a.text;
        return rt::MemberText(a.json, "token");
    }

    std::string dir_;
    std::string pgDb_;  // the test's database when on PostgreSQL
    srv::ServerSettings settings_;
    srv::Server server_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

// A standalone arena-server in a child process on a free loopback port (read
// from its first line), with `args` after "--listen 127.0.0.1:0"; `inChild`
// runs in the child before it starts the server (limits, signals).
struct ServerProcess {
    // -1 means there is no child, and Reap then does nothing.
    pid_t pid = -1;
    // Stays 0 when the child's first line held no colon, for instance because it died before
    // printing.
    int port = 0;
};
inline ServerProcess SpawnServer(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (inChild) inChild();
        std::vector<const char*> argv = {ARENA_SERVER_EXE, "--listen", "127.0.0.1:0"};
        for (const auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(ARENA_SERVER_EXE, const_cast<char* const*>(argv.data()));
        // Reached only when execv fails. _exit ends the copy of the test process without running
        // the exit handlers it inherited from the parent.
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see end of file if the
    // child dies without printing a line. After a failed fork the read ends at once and pid stays
    // -1.
    close(fds[1]);
    std::string line;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') line += ch;
    close(fds[0]);
    ServerProcess c;
    c.pid = pid;
    size_t colon = line.rfind(':');
    if (colon != std::string::npos) c.port = std::atoi(line.c_str() + colon + 1);
    return c;
}
// Signals the child and waits for it.
inline void Reap(ServerProcess& c, int sig) {
    // kill with pid -1 would signal every process the user may signal, so the guard comes first.
    // Setting pid to -1 after the wait makes a second Reap harmless.
    if (c.pid <= 0) return;
    kill(c.pid, sig);
    int status = 0;
    waitpid(c.pid, &status, 0);
    c.pid = -1;
}

inline int64_t IntOf(const rt::Json& o, std::string_view key) {
    auto v = srv::ParseIntegralAmount(rt::MemberText(o, key));
    // The sentinel lets a missing or non-integral member show up as a plain mismatch in the
    // calling test's comparison.
    return v ? *v : -999999;
}

}  // namespace srvtest
