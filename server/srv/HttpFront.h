#pragma once
// The backend's HTTP/1.1 transport: a few I/O threads multiplex every
// connection (an idle or slow peer costs a socket and a few buffers, never a
// thread), and complete requests run on a worker pool, or on the I/O thread
// that read them when there is no pool. The front knows
// nothing of the game: it hands each request to one handler and writes back
// what that returns.
//
// Limits, each closing or refusing the connection without a worker:
//  - a request head must be complete within `headerTimeoutMs` of its first
//    byte, the body within `bodyTimeoutMs` of the head;
//  - a kept-alive connection waiting for its next request closes after
//    `idleTimeoutMs` (a fresh one too: connecting is not a request);
//  - heads over `maxHeaderBytes` or `maxHeaderFields` answer 431, and so do a
//    head and its chunked trailers together over either cap, or a chunk line
//    (with its extensions) longer than what the head left of the byte cap;
//    bodies over `maxBodyBytes` 413;
//    anything unparsable (including a transfer coding other than chunked)
//    400; each with Connection: close;
//  - past `maxConnectionsPerAddress` from one address a new connection gets a
//    503 and is closed. At `maxConnections` in all, the connection waiting
//    longest without a request in flight (never having sent one first, then
//    idle longest) is closed to make room; only when every connection is
//    mid-request does the newcomer get the 503. Past `maxSilentConnections`
//    that have not sent a byte yet, the oldest of them is closed.
// `Range` is never honoured: every answer is the whole body.
//
// Memory per connection is bounded by the caps whatever a peer sends: the
// read buffer never holds more than `maxHeaderBytes` (an unfinished head,
// chunk line or trailer section, or pipelined bytes waiting for their turn;
// nothing is read while a call is handled), a head past `maxHeaderFields`
// is refused before its body is read, the body is at most `maxBodyBytes`,
// and a connection waiting for a request holds no buffer and no parser.
//
// An exception while reading, parsing or answering closes that connection
// with a log line; one thrown by the handler answers 500 and closes it. The
// front serves on either way.
//
// Stop() stops accepting, closes idle connections, lets calls in flight finish
// and write their answers (with Connection: close), then returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace srv {

struct HttpRequest {
    std::string method;  // "POST", "GET", ...
    std::string target;  // raw, as sent: path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;  // the peer's IP, without port
    // The value of the first header named `name` (any case), or "".
    const std::string& Header(std::string_view name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // more fields of the answer's head
};

struct HttpFrontOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string tlsCert, tlsKey;  // both set: HTTPS only
    int ioThreads = 1;
    // Threads of the pool handlers run on; 0: no pool, a handler runs on the
    // I/O thread that read its request (for handlers that never wait long).
    int workers = 1;
    size_t maxBodyBytes = 16 * 1024;
    size_t maxHeaderBytes = 8 * 1024;
    size_t maxHeaderFields = 100;  // head and trailers together; a game call sends under 10
    int headerTimeoutMs = 5000;
    int bodyTimeoutMs = 10000;
    int idleTimeoutMs = 60000;
    int writeTimeoutMs = 10000;
    int maxConnectionsPerAddress = 256;
    int maxConnections = 20000;
    int maxSilentConnections = 1000;  // connected and not a byte sent yet
    int stopTimeoutMs = 10000;  // how long Stop() waits for calls in flight
};

// The answer to a request the front refused before any handler saw it.
using HttpRefusalBody = std::function<std::string(int status)>;

class HttpFront {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    HttpFront();
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and starts serving; returns the bound port, or -1 with `error`.
    // `handler` runs on the worker pool, several at once.
    int Start(const HttpFrontOptions& options, Handler handler, HttpRefusalBody refusal, std::string* error);
    // Graceful stop (see above). Safe to call twice.
    void Stop();

    int64_t OpenConnections() const;
    int Port() const;  // the bound port, -1 when not serving

    struct Impl;  // the connections' shared state; named here only so HttpFront.cpp's sessions reach it

private:
    std::shared_ptr<Impl> impl_;
};

// True when the certificate chain and key load (what Start() would serve).
bool CheckTlsFiles(const std::string& cert, const std::string& key);

// Cores this process may run on (its CPU affinity), at least 1.
int UsableCores();

}  // namespace srv
