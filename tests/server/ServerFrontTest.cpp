// The HTTP front against peers that misbehave: slow, idle, too many, or
// cut off by a stop; TLS; and the operator paths (health, metrics, access log).

#include "RawPeer.h"
#include "ServerTestSupport.h"
#include "srv/HttpFront.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace srvtest;

namespace {

class ServerFront : public ServerTest {
    void Configure(srv::ServerSettings& s) override {
        s.headerTimeoutMs = 300;
        s.threads = 2;
    }
};

}  // namespace

TEST_F(ServerFront, APartialHeadIsClosedAtTheDeadlineEvenWhileItTrickles) {
    Peer still(port_);
    ASSERT_TRUE(still.Send("POST /user/login HTTP/1.1\r\nHost: x\r\n"));
    EXPECT_EQ(still.ReadToClose(), "") << "closed without an answer";

    // One more header line every 50 ms never completes the head; the
    // deadline counts from the first byte, so the server still closes.
    Peer trickle(port_);
    ASSERT_TRUE(trickle.Send("POST /user/login HTTP/1.1\r\n"));
    bool cut = false;
    for (int i = 0; i < 200 && !cut; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // About six lines fit into the 300 ms before the close. A write just after the close can
        // still succeed, as the system only buffers it, so the loop goes on until one fails, for
        // at most 200 steps of 50 ms, or 10 seconds.
        cut = !trickle.Send("X-Line-" + std::to_string(i) + ": y\r\n");
    }
    EXPECT_TRUE(cut || trickle.ReadToClose().empty()) << "a trickled head outlived 10 s";
}

TEST_F(ServerFront, IdleAndHalfOpenConnectionsDoNotStarveOthers) {
    // Far more stalled peers than workers (2): none of them holds one.
    std::vector<std::unique_ptr<Peer>> stalled;
    for (int i = 0; i < 48; ++i) {
        stalled.push_back(std::make_unique<Peer>(port_));
        ASSERT_TRUE(stalled.back()->Connected());
        // Even peers send nothing, while odd ones finish their head but deliver only 5 of the 100
        // promised body bytes, so 24 connections stall at each stage.
        if (i % 2) stalled.back()->Send("POST /user/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ncode=");
    }
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Login("busy-" + std::to_string(i)).Ok());
}

TEST_F(ServerFront, MalformedHeadsAreRefusedAtOnceAndClosed) {
    // The oversize body case sends only 5 of its 999,999 bytes, so the 413 has to come from the
    // declared length and not from reading the body.
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"unknown transfer coding", "POST /user/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\nabc", "HTTP/1.1 400"},
        {"oversize header", "POST /user/login HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
        {"oversize body", "POST /user/login HTTP/1.1\r\nHost: x\r\nContent-Length: 999999\r\n\r\ncode=", "HTTP/1.1 413"},
        {"garbage", "\x01\x02 nonsense\r\n\r\n", "HTTP/1.1 400"},
    };
    for (auto& c : cases) {
        Peer p(port_);
        ASSERT_TRUE(p.Send(c.request)) << c.name;
        std::string raw = p.ReadToClose();
        EXPECT_EQ(StatusLine(raw).substr(0, 12), c.status) << c.name;
        EXPECT_TRUE(rt::ParseJsonObject(BodyOf(raw))) << c.name << ": " << raw;
        EXPECT_EQ(raw.find("<open>"), std::string::npos) << c.name << ": the connection stays open";
    }
}

TEST_F(ServerFront, RangeIsIgnoredOnPost) {
    Peer p(port_);
    std::string body = "code=ranged";
    ASSERT_TRUE(p.Send("POST /user/login HTTP/1.1\r\nHost: x\r\nsKey: " + std::string(srv::kDefaultAccessKey) +
                       "\r\nRange: bytes=0-5\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\n\r\n" + body));
    std::string raw = p.ReadToClose();
    // Honouring the range would give a 206 with only the first six bytes of the body, which would
    // not parse as a JSON object, so the status and the parse would each show it.
    EXPECT_EQ(StatusLine(raw), "HTTP/1.1 200 OK");
    auto j = rt::ParseJsonObject(BodyOf(raw));
    ASSERT_TRUE(j) << raw.substr(0, 300);
    EXPECT_EQ(rt::MemberText(*j, "code"), "0");
}

TEST_F(ServerFront, HealthAndMetricsServeOperators) {
    auto health = client_->Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, R"({"status":"ok"})");
    std::string token = TokenFor("metrics");
    // The two calls leave different marks in the metrics: a known path is counted under its own
    // name with its refusal code, an unknown one under "other", so made-up paths add no labels of
    // their own.
    Plain("theme/equip", token, {{"id", "99999"}});  // a refusal
    Plain("no/such/call", token, {});
    auto metrics = client_->Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    // The first three entries include their count, which holds only while this test makes each of
    // those calls once. The last three stop at the space before the value, which varies from run
    // to run.
    for (const char* line : {"arena_requests_total{path=\"user/login\",status=\"200\"} 1",
                             "arena_requests_total{path=\"other\",status=\"404\"} 1",
                             "arena_refusals_total{path=\"theme/equip\",code=\"10006\"} 1",
                             "arena_request_seconds_count ", "arena_store_seconds_total ", "arena_connections_open "})
        EXPECT_NE(metrics->body.find(line), std::string::npos) << line << "\n" << metrics->body;
}

namespace {
class ServerAccessLog : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.accessLog = true; }
};
}  // namespace

TEST_F(ServerAccessLog, OneLinePerCallWithoutSecrets) {
    rt::LogCapture cap;
    std::string token = TokenFor("logged");
    ASSERT_TRUE(Plain("client/set", token, {{"key", "k"}, {"val", "private-value"}, {"type", "string"}}).Ok());
    EXPECT_EQ(cap.Count("access: 127.0.0.1 POST /user/login 200 code=0"), 1);
    EXPECT_EQ(cap.Count("access: 127.0.0.1 POST /client/set 200 code=0"), 1);
    // Every captured line is searched, not only the access lines, so any log line that repeats the
    // token, the stored value or the access key fails the test.
    for (const auto& line : cap.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("private-value"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(srv::kDefaultAccessKey), std::string::npos) << line.text;
    }
}

namespace {
class ServerAddressCap : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.maxConnectionsPerIp = 3; }
};
}  // namespace

TEST_F(ServerAddressCap, ConnectionsPastTheCapFromOneAddressAreRefused) {
    std::vector<std::unique_ptr<Peer>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<Peer>(port_));
    // Accepting is asynchronous (and may be spread over I/O threads): the
    // over-cap peer is refused once all three are counted, which an answer on
    // each of them proves.
    for (auto& peer : held) {
        // The request does not ask for a close, so each peer keeps its slot after the answer. What
        // the answer says does not matter, only that one came.
        ASSERT_TRUE(peer->Send("POST /nope HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"));
        ASSERT_FALSE(peer->ReadAnswer().empty());
    }
    Peer over(port_);
    // This peer sends nothing and still gets a 503, so the refusal does not wait for a request.
    std::string raw = over.ReadToClose();
    EXPECT_EQ(StatusLine(raw).substr(0, 12), "HTTP/1.1 503") << raw;
    EXPECT_TRUE(rt::ParseJsonObject(BodyOf(raw)));
    held.clear();
    // Slots come back when connections close.
    for (int tries = 0; tries < 100; ++tries) {
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        if (client_->Get("/health")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(Login("after-cap").Ok());
}

TEST(ServerFrontStop, AStopFinishesTheCallsInFlightAndRefusesNewOnes) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    // The front is declared after the mutex, the condition and the flags that its handler uses by
    // reference, so it is destroyed before them.
    srv::HttpFront front;
    srv::HttpFrontOptions o;
    o.workers = 2;
    std::string error;
    int port = front.Start(o, [&](const srv::HttpRequest& req) {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        // Waiting gives up the mutex, so the test can take it to see entered and to set release.
        cv.wait(lock, [&] { return release; });
        return srv::HttpAnswer{200, "{\"done\":\"" + req.body + "\"}"};
    }, [](int) { return std::string("{}"); }, &error);
    ASSERT_GT(port, 0) << error;

    Peer inFlight(port);
    ASSERT_TRUE(inFlight.Send("POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nslow"));
    Peer idle(port);
    {
        std::unique_lock<std::mutex> lock(m);
        // The stop may begin only once the handler is running, as the request might otherwise not
        // be in flight yet. The limit of 10 seconds turns a handler that is never called into a
        // failure instead of a hang.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    // Stop gets its own thread because it may wait for the handler, which only this thread can
    // release. Called directly here, the two could wait for each other for good.
    std::thread stopper([&] { front.Stop(); });
    // This close also tells the test that the stop has begun, so the late peer connects after it.
    EXPECT_EQ(idle.ReadToClose(), "") << "an idle connection is closed at once";
    Peer late(port);
    EXPECT_EQ(late.ReadToClose(), "") << "nothing new is accepted";
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    std::string raw = inFlight.ReadToClose();
    stopper.join();
    EXPECT_EQ(StatusLine(raw), "HTTP/1.1 200 OK");
    // The request did not ask for a close, so the front adds this header itself when it is
    // stopping.
    EXPECT_NE(raw.find("Connection: close"), std::string::npos) << raw;
    EXPECT_EQ(BodyOf(raw), R"({"done":"slow"})");
}

namespace {
class ServerTls : public ServerTest {
protected:
    void Configure(srv::ServerSettings& s) override {
        // The key has no passphrase and the certificate signs itself, so no prompt or outside
        // authority is needed. The output is discarded, which leaves made_ as the only trace of a
        // failure for the test to report.
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout '" + dir_ +
                          "/key.pem' -out '" + dir_ + "/cert.pem' >/dev/null 2>&1";
        made_ = std::system(cmd.c_str()) == 0;
        s.tlsCert = dir_ + "/cert.pem";
        s.tlsKey = dir_ + "/key.pem";
    }
    bool made_ = false;
};
}  // namespace

TEST_F(ServerTls, CallsTravelOverTlsAndPlainTextIsNotServed) {
    ASSERT_TRUE(made_) << "openssl could not make a test certificate";
    httplib::SSLClient tls("127.0.0.1", port_);
    // A self-signed certificate has no issuer that the client trusts, so with verification on the
    // handshake would fail.
    tls.enable_server_certificate_verification(false);
    std::string body = "code=tls-player";
    auto res = tls.Post("/user/login", httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, body, "application/json");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    auto j = rt::ParseJsonObject(res->body);
    ASSERT_TRUE(j);
    EXPECT_EQ(rt::MemberText(*j, "code"), "0");

    Peer plain(port_);
    plain.Send("POST /user/login HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\ncode");
    EXPECT_EQ(plain.ReadToClose().find("HTTP/1.1 200"), std::string::npos);
}

TEST(ServerCheck, CheckValidatesDocumentAndDatabaseAndExits) {
    std::string dir = TempDir();
    // The exit code tells the failures apart: 1 for a document or database that cannot be used, 2
    // for a flag with a bad value.
    struct Case {
        const char* name;
        std::string args;
        int exit;
    } cases[] = {
        {"good settings", "--config '" + FixtureConfigDir() + "' --db '" + dir + "/new.db'", 0},
        {"no document", "--config '" + dir + "' --db '" + dir + "/new.db'", 1},
        {"no database folder", "--config '" + FixtureConfigDir() + "' --db '" + dir + "/no/such/x.db'", 1},
        {"bad flag", "--threads none", 2},
    };
    for (auto& c : cases) {
        std::string cmd = std::string("'") + ARENA_SERVER_EXE + "' --check " + c.args + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        // std::system returns a wait status, which holds an exit code only if the child ended
        // normally. Any other ending becomes -1, which matches no case.
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, c.exit) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.db")) << "checking creates nothing";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the server opens it.
    std::ofstream(dir + "/junk.db") << "this is not a database, just text that goes on for a while............";
    std::string cmd = std::string("'") + ARENA_SERVER_EXE + "' --check --config '" + FixtureConfigDir() + "' --db '" + dir +
                      "/junk.db' >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1) << "a file that is not a database";
    std::filesystem::remove_all(dir);
}
