#pragma once
// A raw TCP peer for the front's tests: what a well-behaved client never sends.

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace srvtest {

class Peer {
public:
    // `source`: the local address to connect from (any of 127.0.0.0/8).
    explicit Peer(int port, const char* source = nullptr) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (source) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, source, &local.sin_addr);
            bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{10, 0};  // a guard against a hung test, not a measurement
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Peer() { close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    bool Connected() const { return connected_; }
    bool Send(const std::string& s) { return send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    // Everything until the server closes (or the guard runs out: then "<open>").
    std::string ReadToClose() {
        std::string out = std::move(pending_);
        pending_.clear();
        char buf[4096];
        for (;;) {
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n == 0) return out;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? out + "<open>" : out;
            out.append(buf, static_cast<size_t>(n));
        }
    }

    // One whole answer (its head and Content-Length body); what came before
    // a close (or the guard) when it stops short.
    std::string ReadAnswer() {
        char buf[4096];
        for (;;) {
            size_t head = pending_.find("\r\n\r\n");
            if (head != std::string::npos) {
                size_t len = 0, at = pending_.find("Content-Length: ");
                if (at != std::string::npos && at < head) len = std::stoul(pending_.substr(at + 16));
                if (pending_.size() >= head + 4 + len) {
                    std::string one = pending_.substr(0, head + 4 + len);
                    pending_.erase(0, head + 4 + len);
                    return one;
                }
            }
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return std::exchange(pending_, std::string());
            pending_.append(buf, static_cast<size_t>(n));
        }
    }
    // False once the server has closed the connection (nothing is consumed).
    bool StillOpen() {
        char c;
        ssize_t n = recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;  // read past the last whole answer
};

inline std::string StatusLine(const std::string& raw) { return raw.substr(0, raw.find("\r\n")); }
inline std::string BodyOf(const std::string& raw) {
    size_t p = raw.find("\r\n\r\n");
    return p == std::string::npos ? "" : raw.substr(p + 4);
}

}  // namespace srvtest
