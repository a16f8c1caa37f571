#pragma once
// A tiny HTTP/1.1 server on an ephemeral loopback port that records every
// request byte for byte (request line, headers in their order, body) and
// answers from a script: a reply, a dropped connection, or no answer at all.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

struct CapturedRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Path() const { return target.substr(0, target.find('?')); }
    std::string Query() const {
        auto q = target.find('?');
        return q == std::string::npos ? std::string() : target.substr(q + 1);
    }
    // Names of the headers, in the order they arrived.
    std::vector<std::string> HeaderNames() const;
    std::string Header(const std::string& name) const;
};

struct Scripted {
    enum Kind { Reply, Drop, Hang } kind = Reply;
    int status = 200;
    std::string body;
};

class CaptureServer {
public:
    CaptureServer();
    ~CaptureServer();

    // "http://127.0.0.1:<port>/"
    std::string Base() const;
    int Port() const { return port_; }

    // Answers, in order; when the script is empty every request gets `fallback`.
    void Push(Scripted s);
    void Reply(int status, std::string body) { Push({Scripted::Reply, status, std::move(body)}); }
    void Drop() { Push({Scripted::Drop, 0, {}}); }
    void Hang() { Push({Scripted::Hang, 0, {}}); }
    void SetFallback(Scripted s);

    std::vector<CapturedRequest> Requests() const;
    std::size_t Count() const;

private:
    void Loop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::deque<Scripted> script_;
    Scripted fallback_{Scripted::Reply, 200, R"({"code":"0","message":""})"};
    std::vector<CapturedRequest> requests_;
    std::vector<int> hanging_;
    bool stop_ = false;
};

}  // namespace nettest
