#pragma once
// HTTP POST for the game: ordered headers, a byte body, the answer as text.
// Transfers run inside libcurl's multi interface, which the frame loop polls
// in its HTTP phase, so every completion is delivered on the main loop.
//
//   rt::HttpClient::Default().Post(url, {{"Content-Type", "application/json"}}, body,
//       [](const rt::HttpResponse& r) { if (r.Failed()) ...; else use(r.body); });
//
// HTTPS peers are verified against the system's certificate store; a CA file
// can be added for a self-hosted server. Every transfer has a connect and a
// whole-request time limit: a lost answer ends as a network failure instead of
// waiting for ever.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Engine;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    long status = 0;            // HTTP status; 0 when no answer arrived
    std::string body;           // the answer text (possibly partial on a failure)
    bool networkError = false;  // no complete answer: refused, dropped, timed out, TLS failure
    std::string error;          // what went wrong, for the log; empty on success

    bool HttpError() const { return !networkError && status >= 400; }
    bool Failed() const { return networkError || status >= 400; }
};

struct HttpSettings {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::string caFile;  // extra trusted certificates (PEM); empty: the system store only
};

using HttpDone = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The game's client; attaches itself to the current engine's HTTP phase.
    static HttpClient& Default();

    void Configure(const HttpSettings& settings);
    const HttpSettings& Settings() const { return settings_; }

    // Starts a POST. `done` runs later, from Poll, on the main loop. Returns
    // the transfer id (> 0).
    int Post(const std::string& url, const HttpHeaders& headers, const std::string& body, HttpDone done);

    // Advances the transfers and delivers finished ones. With `waitMs` > 0 it
    // first waits up to that long for network activity when transfers are in
    // flight. Returns the number of completions delivered.
    int Poll(int waitMs = 0);

    // How long the frame loop's poll may wait while transfers are in flight.
    // Counted headless runs set about one frame's length, so network time is
    // spent in frames as in a real-time run; interactive runs leave it at 0.
    void SetFrameWaitMs(int ms) { frameWaitMs_ = ms; }

    // Replays: the n-th completion of the run is delivered in frame frames[n]
    // (the frame a recorded run delivered it in), waited for when it is due
    // and not yet in; completions past the list come as they come.
    void SetDeliverySchedule(std::vector<long long> frames);
    // Completions delivered so far (a recording notes the frame of each).
    long long Delivered() const;

    std::size_t InFlight() const;
    // Drops every transfer without calling its completion.
    void CancelAll();
    // CancelAll, and closes the connections kept open for reuse (a server
    // shutting down then sees its peers leave at once).
    void CloseConnections();

    // Hooks Poll into `engine`'s HTTP phase (Default() does this on first use
    // and again whenever another engine has become current).
    void AttachTo(Engine& engine);

    struct Impl;  // opaque; public so the engine hook can name it

private:
    // Moves finished transfers to the delivery list.
    void Collect(int waitMs);
    std::unique_ptr<Impl> impl_;
    HttpSettings settings_;
    int frameWaitMs_ = 0;
};

}  // namespace rt
