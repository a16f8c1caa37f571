#pragma once
// The front's shared state (HttpFront::Impl), seen by HttpFront.cpp (accept,
// room-making, the idle sweep, start and stop) and HttpSession.h (one
// connection). Not for use outside those two.

#include "srv/HttpFront.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace srv {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using FrontClock = std::chrono::steady_clock;

class WaitList;

// What the front needs of a connection, whatever its transport.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    // Starts the session; `waitNumber` is its wait in the silent list (0 when refused).
    virtual void Run(bool refuse, uint64_t waitNumber) = 0;
    // Closes the connection unless a call of it is being handled or answered.
    virtual void CloseIfIdle() = 0;
    virtual void ForceClose() = 0;
    // Closes the connection if it is still in the wait numbered `generation`.
    virtual void Evict(uint64_t generation) = 0;

private:
    friend class WaitList;
    // Membership of one WaitList; guarded by the front's mutex.
    SessionBase* prev_ = nullptr;
    SessionBase* next_ = nullptr;
    WaitList* list_ = nullptr;
    FrontClock::time_point since_;
    uint64_t generation_ = 0;
};

// Connections waiting without a request in flight, oldest wait first. Links
// live in the sessions, so joining and leaving allocate nothing.
class WaitList {
public:
    uint64_t PushBack(SessionBase* s, FrontClock::time_point now) {
        s->list_ = this;
        s->since_ = now;
        s->prev_ = tail_;
        s->next_ = nullptr;
        (tail_ ? tail_->next_ : head_) = s;
        tail_ = s;
        ++size_;
        return ++s->generation_;
    }
    static void Remove(SessionBase* s) {
        WaitList* l = s->list_;
        if (!l) return;
        (s->prev_ ? s->prev_->next_ : l->head_) = s->next_;
        (s->next_ ? s->next_->prev_ : l->tail_) = s->prev_;
        s->prev_ = s->next_ = nullptr;
        s->list_ = nullptr;
        --l->size_;
    }
    SessionBase* Front() const { return head_; }
    static const WaitList* Of(const SessionBase* s) { return s->list_; }
    static FrontClock::time_point Since(const SessionBase* s) { return s->since_; }
    static uint64_t Generation(const SessionBase* s) { return s->generation_; }
    size_t Size() const { return size_; }

private:
    SessionBase* head_ = nullptr;
    SessionBase* tail_ = nullptr;
    size_t size_ = 0;
};

struct HttpFront::Impl {
    HttpFrontOptions opt;
    Handler handler;
    HttpRefusalBody refusal;

    // Declared before the I/O context: sessions still queued in it when it
    // is destroyed unregister themselves here.
    std::mutex mutex;
    std::unordered_map<std::string, int> perAddress;
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    WaitList silent;  // connected, not a byte of a request yet
    WaitList idle;    // between requests on a kept-alive connection
    int port = -1;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> open{0};
    std::atomic<int64_t> busy{0};  // requests read and not yet answered

    net::io_context ioc;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    tcp::acceptor acceptor{net::make_strand(ioc)};
    net::steady_timer acceptRetry{acceptor.get_executor()};
    net::steady_timer sweep{acceptor.get_executor()};
    std::optional<net::ssl::context> tls;
    std::unique_ptr<net::thread_pool> workers;
    std::vector<std::thread> threads;

    void Accept();
    void OnAccepted(tcp::socket socket);
    void RunIo();
    void Sweep();

    // A session starts or ends a wait; StartWaiting returns the wait's
    // number. A session already in the list keeps its place (a new
    // connection is listed as silent when it is accepted).
    uint64_t StartWaiting(SessionBase* s, bool neverSent) {
        std::lock_guard<std::mutex> lock(mutex);
        WaitList& list = neverSent ? silent : idle;
        if (WaitList::Of(s) == &list) return WaitList::Generation(s);
        WaitList::Remove(s);
        return list.PushBack(s, FrontClock::now());
    }
    void StopWaiting(SessionBase* s) {
        std::lock_guard<std::mutex> lock(mutex);
        WaitList::Remove(s);
    }
    void Release(SessionBase* s, const std::string& address, bool counted) {
        std::lock_guard<std::mutex> lock(mutex);
        WaitList::Remove(s);
        sessions.erase(s);
        if (counted) {
            auto it = perAddress.find(address);
            if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
        }
        --open;
    }
    std::vector<std::shared_ptr<SessionBase>> Sessions() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<SessionBase>> out;
        for (auto& [p, w] : sessions)
            if (auto s = w.lock()) out.push_back(std::move(s));
        return out;
    }
};

}  // namespace srv
