// The front's limits against what an attacker sends: exceptions from the
// handler and the parser, trailers and chunk lines against the header cap,
// pipelined requests, connections that send nothing or sit idle at the
// connection caps, and calls carrying too many parameters.

#include "RawPeer.h"
#include "ServerTestSupport.h"
#include "srv/HttpFront.h"

#include <cstdio>
#include <thread>

using namespace srvtest;

namespace {

// Chunk sizes travel as bare hexadecimal, so the 14 bytes of "code=trailer-a" become "e". The
// buffer has room for the 16 digits of a 64-bit size and the terminator.
std::string Hex(size_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%zx", n);
    return buf;
}

// A chunked login whose body is `body`, with `trailer` (raw lines, each
// ending in CRLF) after the last chunk and `extension` on the first chunk line.
std::string ChunkedLogin(const std::string& body, const std::string& trailer, const std::string& extension = "") {
    // The whole body is one chunk, then "0" ends the chunks and the final CRLF ends the trailer,
    // so an empty trailer still makes a complete message. The body must not be empty, as its size
    // line would itself read as the last chunk.
    return "POST /user/login HTTP/1.1\r\nHost: x\r\nsKey: " + std::string(srv::kDefaultAccessKey) +
           "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n" + Hex(body.size()) + extension + "\r\n" + body +
           "\r\n0\r\n" + trailer + "\r\n";
}

std::string PostLine(const std::string& path, const std::string& body, bool close) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
           (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
}

// A bare front whose handler echoes the body, or throws for "/throw".
class BareFront {
public:
    // `workers` 0: handlers run on the I/O thread that read the request.
    explicit BareFront(srv::HttpFrontOptions o = {}, int workers = 2) {
        o.workers = workers;
        std::string error;
        // The first callback answers requests, the second makes the body of a refusal from its
        // status alone, such as {"refused":431}. The echo is not escaped, so a body with quotes or
        // backslashes would not come back as valid JSON.
        port_ = front_.Start(o, [](const srv::HttpRequest& req) {
            if (req.target == "/throw") throw std::runtime_error("handler gave up");
            return srv::HttpAnswer{200, "{\"echo\":\"" + req.body + "\"}"};
        }, [](int status) { return "{\"refused\":" + std::to_string(status) + "}"; }, &error);
        EXPECT_GT(port_, 0) << error;
    }
    int Port() const { return port_; }
    int64_t Open() const { return front_.OpenConnections(); }
    // A full round trip on a new connection.
    std::string Call(const std::string& body) {
        Peer p(port_);
        p.Send(PostLine("/echo", body, true));
        return p.ReadToClose();
    }

private:
    srv::HttpFront front_;
    int port_ = -1;
};

}  // namespace

TEST(HttpFrontFaults, AnExceptionEndsItsConnectionWithALogLineAndTheFrontServesOn) {
    rt::SetLogToStderr(false);
    // With no workers the handler throws on the thread that also does the I/O. In either pass, an
    // exception that escaped its thread would end the whole process.
    for (int workers : {2, 0}) {
        SCOPED_TRACE(workers ? "on a worker pool" : "on the I/O thread");
        srv::HttpFrontOptions o;
        // A cap above what one header field can hold makes the parser itself throw.
        o.maxHeaderBytes = 128 * 1024;
        BareFront front(o, workers);
        rt::LogCapture cap;

        Peer handler(front.Port());
        ASSERT_TRUE(handler.Send("POST /throw HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi"));
        std::string raw = handler.ReadToClose();
        EXPECT_EQ(StatusLine(raw), "HTTP/1.1 500 Internal Server Error");
        EXPECT_NE(raw.find("Connection: close"), std::string::npos) << raw;
        // ReadToClose puts "<open>" in its result when the server has not closed the connection,
        // so the absence of that mark is the proof of closing.
        EXPECT_EQ(raw.find("<open>"), std::string::npos) << "the connection stays open";
        EXPECT_TRUE(cap.Contains("POST /throw from 127.0.0.1 failed: handler gave up")) << "no log line for the handler";

        Peer parser(front.Port());
        // The 70,000 bytes stay below the cap of 131,072, so the request is not turned away for
        // its size and gets as far as the parser's own failure.
        ASSERT_TRUE(parser.Send("POST /echo HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(70000, 'v') +
                                "\r\nContent-Length: 2\r\n\r\nhi"));
        raw = parser.ReadToClose();
        EXPECT_EQ(raw.find("<open>"), std::string::npos) << "the connection stays open";
        EXPECT_EQ(raw.find("HTTP/1.1 200"), std::string::npos) << raw.substr(0, 200);
        EXPECT_TRUE(cap.Contains("connection from 127.0.0.1 closed after an error")) << "no log line for the parser";

        EXPECT_EQ(BodyOf(front.Call("alive")), R"({"echo":"alive"})");
    }
}

namespace {
class ServerFrontLimits : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.threads = 2; }
};
}  // namespace

TEST_F(ServerFrontLimits, TrailersAndChunkLinesCountAgainstTheHeaderCaps) {
    // The head of ChunkedLogin is about 130 bytes and 4 fields of the caps
    // (8 KB, 100 fields).
    auto fields = [](int n) {
        // Fields of 8 to 10 bytes keep the total small: 90 of them take 800 bytes and 110 take
        // 990. With the 4 head fields of ChunkedLogin that makes 94 and 114, so the limit of 100
        // fields decides here, not the size.
        std::string t;
        for (int i = 0; i < n; ++i) t += "X-" + std::to_string(i) + ": f\r\n";
        return t;
    };
    // A trailer value of 7,000 bytes and a head of about 130 stay under the 8,192 of the cap. A
    // value of 8,100 makes a line of 8,107, which would fit alone, but with the head it comes to
    // about 8,237 and is refused, so both must share one count.
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    } cases[] = {
        {"a small trailer", ChunkedLogin("code=trailer-a", "X-Sum: 1\r\n"), "HTTP/1.1 200"},
        {"head and trailer within the cap", ChunkedLogin("code=trailer-b", "X-T: " + std::string(7000, 't') + "\r\n"), "HTTP/1.1 200"},
        {"head and trailer over the cap", ChunkedLogin("code=trailer-c", "X-T: " + std::string(8100, 't') + "\r\n"), "HTTP/1.1 431"},
        {"a field of 65,000 bytes", ChunkedLogin("code=trailer-d", "X-T: " + std::string(65000, 't') + "\r\n"), "HTTP/1.1 431"},
        {"a field of 65,536 bytes", ChunkedLogin("code=trailer-e", "X-T: " + std::string(65536, 't') + "\r\n"), "HTTP/1.1 431"},
        {"many fields", ChunkedLogin("code=trailer-f", [] {
             std::string t;
             for (int i = 0; i < 400; ++i) t += "X-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
             return t;
         }()), "HTTP/1.1 431"},
        {"90 small trailer fields", ChunkedLogin("code=trailer-h", fields(90)), "HTTP/1.1 200"},
        {"110 small trailer fields", ChunkedLogin("code=trailer-i", fields(110)), "HTTP/1.1 431"},
        {"110 small head fields", "POST /user/login HTTP/1.1\r\nHost: x\r\n" + fields(110) + "Content-Length: 6\r\n\r\ncode=h", "HTTP/1.1 431"},
        {"a chunk extension past the cap", ChunkedLogin("code=trailer-g", "", ";ext=" + std::string(9000, 'e')), "HTTP/1.1 431"},
    };
    for (auto& c : cases) {
        Peer p(port_);
        // The result of Send is not checked, because the server may refuse and close while a long
        // request is still being written.
        p.Send(c.request);
        std::string raw = p.ReadToClose();
        EXPECT_EQ(StatusLine(raw).substr(0, 12), c.status) << c.name << ": " << raw.substr(0, 200);
        EXPECT_EQ(raw.find("<open>"), std::string::npos) << c.name << ": the connection stays open";
    }
    EXPECT_TRUE(Login("after-trailers").Ok()) << "the node serves on";
}

TEST_F(ServerFrontLimits, PipelinedRequestsAreAnsweredInOrder) {
    Peer p(port_);
    std::string key = "\r\nsKey: " + std::string(srv::kDefaultAccessKey);
    std::string all;
    for (int i = 0; i < 3; ++i) {
        std::string body = "code=piped-" + std::to_string(i);
        // Only the last request asks for a close. On an earlier one it would end the connection
        // before the rest were answered, and without it ReadToClose would have no prompt close to
        // wait for.
        all += "POST /user/login HTTP/1.1\r\nHost: x" + key + (i == 2 ? "\r\nConnection: close" : "") +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    ASSERT_TRUE(p.Send(all));
    std::string raw = p.ReadToClose();
    std::vector<std::string> users;
    for (size_t at = raw.find("HTTP/1.1 "); at != std::string::npos; at = raw.find("HTTP/1.1 ", at + 1)) {
        EXPECT_EQ(raw.substr(at, 12), "HTTP/1.1 200");
        size_t id = raw.find("\"user_id\"", at);
        if (id != std::string::npos) users.push_back(raw.substr(id, 24));
    }
    EXPECT_EQ(users.size(), 3u) << raw.substr(0, 400);
    EXPECT_EQ(raw.find("<open>"), std::string::npos);
}

TEST(HttpFrontCaps, AtTheConnectionCapTheLongestWaitMakesRoom) {
    rt::SetLogToStderr(false);
    srv::HttpFrontOptions o;
    o.maxConnections = 4;
    BareFront front(o);
    auto settle = [&](int64_t n) {
        // Polls for up to 5 seconds, 500 steps of 10 ms, and returns the last count, so that a
        // failed assertion shows the number actually reached.
        for (int i = 0; i < 500 && front.Open() != n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return front.Open();
    };
    auto keptCall = [&](const std::string& body) {
        auto p = std::make_unique<Peer>(front.Port());
        p->Send(PostLine("/echo", body, false));
        // The answer is read before the peer is handed back, so the connection is already between
        // requests and the order of the calls sets which one has been idle longest. The caller has
        // to keep the pointer, since dropping it closes the connection.
        EXPECT_EQ(BodyOf(p->ReadAnswer()), "{\"echo\":\"" + body + "\"}");
        return p;
    };
    // Two answered once and waiting for more, then two that never sent a
    // byte: the silent ones make room first, oldest first, then the one idle
    // longest.
    std::vector<std::unique_ptr<Peer>> idle, silent, players;
    for (const char* body : {"a", "b"}) idle.push_back(keptCall(body));
    for (int i = 0; i < 2; ++i) silent.push_back(std::make_unique<Peer>(front.Port()));
    ASSERT_EQ(settle(4), 4);

    // Each newcomer pushes out one connection while the total stays at four: "one" takes the place
    // of silent[0], "two" that of silent[1] and "three" that of idle[0], leaving "b" and the three
    // players.
    players.push_back(keptCall("one"));
    EXPECT_EQ(silent[0]->ReadToClose(), "") << "the oldest silent connection made room";
    EXPECT_TRUE(silent[1]->StillOpen());
    players.push_back(keptCall("two"));
    EXPECT_EQ(silent[1]->ReadToClose(), "");
    EXPECT_TRUE(idle[0]->StillOpen());
    players.push_back(keptCall("three"));
    EXPECT_EQ(idle[0]->ReadToClose(), "") << "then the one idle longest";
    EXPECT_TRUE(idle[1]->StillOpen());
    EXPECT_TRUE(players[0]->StillOpen());

    // Connections in the middle of a request are never taken: with every
    // slot reading a head, a newcomer is refused.
    idle.clear();
    silent.clear();
    players.clear();
    ASSERT_EQ(settle(0), 0);
    std::vector<std::unique_ptr<Peer>> busy;
    for (int i = 0; i < 4; ++i) {
        busy.push_back(std::make_unique<Peer>(front.Port()));
        // No blank line follows, so the head stays unfinished and the connection counts as being
        // in the middle of a request.
        busy.back()->Send("POST /echo HTTP/1.1\r\nHost: x\r\n");
    }
    ASSERT_EQ(settle(4), 4);
    // Every head has been seen once the front refuses for want of room.
    std::string raw;
    // A count of four shows only that the connections were accepted, not that their first bytes
    // were read, so the call is repeated, at most 100 times, until it is refused.
    for (int i = 0; i < 100 && StatusLine(raw).substr(0, 12) != "HTTP/1.1 503"; ++i) raw = front.Call("late");
    EXPECT_EQ(StatusLine(raw).substr(0, 12), "HTTP/1.1 503") << raw;
    for (auto& p : busy) EXPECT_TRUE(p->StillOpen());
}

TEST(HttpFrontCaps, PastTheSilentCapTheOldestSilentConnectionGoes) {
    rt::SetLogToStderr(false);
    srv::HttpFrontOptions o;
    o.maxSilentConnections = 3;
    BareFront front(o);
    std::vector<std::unique_ptr<Peer>> silent;
    // With room for three silent connections, the fourth pushes out the first and the fifth pushes
    // out the second, so 2, 3 and 4 remain.
    for (int i = 0; i < 5; ++i) silent.push_back(std::make_unique<Peer>(front.Port()));
    EXPECT_EQ(silent[0]->ReadToClose(), "");
    EXPECT_EQ(silent[1]->ReadToClose(), "");
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(silent[i]->StillOpen()) << i;
    silent[4]->Send(PostLine("/echo", "spoke", true));
    EXPECT_EQ(BodyOf(silent[4]->ReadToClose()), R"({"echo":"spoke"})");
}

TEST(HttpFrontCaps, ConnectionsWaitingPastTheIdleDeadlineAreClosed) {
    rt::SetLogToStderr(false);
    srv::HttpFrontOptions o;
    o.idleTimeoutMs = 200;
    BareFront front(o);
    Peer silent(front.Port());
    Peer kept(front.Port());
    kept.Send(PostLine("/echo", "once", false));
    EXPECT_EQ(BodyOf(kept.ReadAnswer()), R"({"echo":"once"})");
    // An empty result means that the server closed without writing anything. For the kept
    // connection ReadAnswer has already taken the echo, so only bytes sent after it would show up.
    EXPECT_EQ(silent.ReadToClose(), "") << "a connection that never sent a byte";
    EXPECT_EQ(kept.ReadToClose(), "") << "a kept-alive connection between requests";
}

namespace {
class ServerParamCap : public ServerTest {
    void Configure(srv::ServerSettings& s) override { s.maxParams = 24; }
};
}  // namespace

TEST_F(ServerParamCap, ACallWithTooManyParametersIsRefusedAtOnce) {
    std::string token = TokenFor("params");
    auto many = [](int n) {
        // The "id" pair counts towards n, so many(20) gives it and x0 to x18. With the token and
        // "t" that makes 22 parameters, under the cap of 24, while 30 becomes 32.
        Pairs p = {{"id", "1"}};
        for (int i = 0; p.size() < static_cast<size_t>(n); ++i) p.push_back({"x" + std::to_string(i), "v"});
        return p;
    };
    struct Case {
        const char* name;
        bool encoded;
        int params;  // besides the token and "t"
        bool refused;
    } cases[] = {
        {"plain, within the cap", false, 20, false},
        {"plain, over the cap", false, 30, true},
        {"encoded, within the cap", true, 20, false},
        {"encoded, over the cap", true, 30, true},
        {"plain, a thousand and more", false, 1500, true},
    };
    for (auto& c : cases) {
        // In the body only: an address that long would pass the header cap first.
        Pairs pairs = WithT(many(c.params));
        Answer a = Raw("/theme/equip", "", c.encoded ? EncodedQuery(token, pairs) : PlainQuery(token, pairs));
        if (c.refused) {
            EXPECT_EQ(a.status, 400) << c.name;
            EXPECT_EQ(a.Code(), "10003") << c.name;
            EXPECT_NE(a.Message().find("参数太多"), std::string::npos) << c.name << ": " << a.text;
        } else {
            // Calls within the cap are not required to succeed, only not to be refused for their
            // number of parameters.
            EXPECT_EQ(a.Message().find("参数太多"), std::string::npos) << c.name << ": " << a.text;
        }
    }
}
