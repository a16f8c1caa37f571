/*
 * One worker thread accepts loopback connections one at a time, reads a single request from each,
 * records it and then acts on the next script entry. The test thread fills the script and reads
 * the records meanwhile, so both sides take mutex_ around the shared queues and the stop flag. A
 * request is recorded before its answer goes out, so a client that has its reply will already find
 * the request in Requests. Every recorded request uses up one script entry, or gets the fallback
 * once the script is empty.
 */
#include "net/CaptureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace nettest {

std::vector<std::string> CapturedRequest::HeaderNames() const {
    std::vector<std::string> out;
    for (const auto& h : headers) out.push_back(h.first);
    return out;
}

// Names compare without regard to case and the first match wins. An absent header gives an empty
// string, just like a header with an empty value.
std::string CapturedRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    }
    return {};
}

CaptureServer::CaptureServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0) {
        throw std::runtime_error("capture server cannot listen");
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket is listening and port_ is set, since Loop uses the socket at
    // once.
    thread_ = std::thread([this] { Loop(); });
}

CaptureServer::~CaptureServer() {
    {
        // The lock ends with this block; held across join it would deadlock, because Loop needs it
        // to see stop_.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    shutdown(listenFd_, SHUT_RDWR);
    close(listenFd_);
    // Joined before the parked sockets are closed, as the worker may still add to hanging_ until
    // it ends.
    thread_.join();
    for (int fd : hanging_) close(fd);
}

std::string CaptureServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void CaptureServer::Push(Scripted s) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.push_back(std::move(s));
}

void CaptureServer::SetFallback(Scripted s) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(s);
}

std::vector<CapturedRequest> CaptureServer::Requests() const {
    // Returns a copy, so the caller can inspect it while the worker goes on appending.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t CaptureServer::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void CaptureServer::Loop() {
    for (;;) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout lets an idle loop notice stop_ without any connection arriving.
        int n = poll(&p, 1, 50);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        if (n <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        Serve(fd);
    }
}

void CaptureServer::Serve(int fd) {
    // One request per connection; the answer says "Connection: close".
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t need = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Five silent seconds, a closed connection or a read error end the reading; what has
        // arrived by then is still recorded.
        if (poll(&p, 1, 5000) <= 0) break;
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) break;
        data.append(buf, static_cast<std::size_t>(got));
        if (headerEnd == std::string::npos) {
            // Searches everything received so far, so a blank line split across two reads is still
            // found.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // Total bytes to wait for: with the header ending at 100 and a Content-Length of
                // 20, that is 100 + 4 + 20 = 124. Without that header the request ends at the
                // blank line.
                need = headerEnd + 4;
                std::string lower = data.substr(0, headerEnd);
                for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                auto cl = lower.find("\r\ncontent-length:");
                // 17 is the length of the search text including its leading line break, which ties
                // the match to the start of a header line.
                if (cl != std::string::npos) need += std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
            }
        }
        if (headerEnd != std::string::npos && data.size() >= need) break;
    }
    CapturedRequest req;
    // An incomplete header leaves the request empty, but it is recorded and consumes an answer all
    // the same.
    if (headerEnd != std::string::npos) {
        std::string head = data.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        std::string line = head.substr(0, lineEnd);
        // The first and last space frame the target: "GET /a?b=1 HTTP/1.1" has them at 3 and 10,
        // giving the six characters "/a?b=1".
        std::size_t s1 = line.find(' '), s2 = line.rfind(' ');
        req.method = line.substr(0, s1);
        req.target = line.substr(s1 + 1, s2 - s1 - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t e = head.find("\r\n", pos);
            if (e == std::string::npos) e = head.size();
            std::string h = head.substr(pos, e - pos);
            std::size_t colon = h.find(':');
            std::string value = colon == std::string::npos ? "" : h.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            req.headers.emplace_back(h.substr(0, colon), value);
            pos = e + 2;
        }
        req.body = data.substr(headerEnd + 4);
    }
    Scripted answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
        if (!script_.empty()) {
            answer = script_.front();
            script_.pop_front();
        } else {
            answer = fallback_;
        }
        // Parked without a reply and left open until the destructor, so the client sees silence
        // and not a disconnect.
        if (answer.kind == Scripted::Hang) {
            hanging_.push_back(fd);
            return;
        }
    }
    // A drop skips this block and goes straight to close, so the client gets no byte of an answer.
    if (answer.kind == Scripted::Reply) {
        std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          answer.body;
        std::size_t sent = 0;
        // A write may take only part of the text, so it repeats from where the last one stopped.
        while (sent < out.size()) {
            ssize_t w = write(fd, out.data() + sent, out.size() - sent);
            if (w <= 0) break;
            sent += static_cast<std::size_t>(w);
        }
    }
    close(fd);
}

}  // namespace nettest
