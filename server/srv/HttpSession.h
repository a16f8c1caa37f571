#pragma once
// One connection of the front (see HttpFront.h for the limits it enforces).
// Each session runs on its own strand. It reads into one buffer capped at the
// header limit and feeds the parser itself, so it knows how many bytes each
// part of a request took and catches whatever the parser throws. A
// connection waiting for a request holds no buffer and no parser: plain ones
// wait for readability only; the wait's deadline is the front's sweep.

#include "platform/core/Log.h"
#include "srv/HttpFrontImpl.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <iterator>
#include <exception>
#include <type_traits>

namespace srv {

namespace beast = boost::beast;
namespace http = beast::http;

// Asio recycles the memory of finished operations for the next one a thread
// starts; a wait between requests would then sit for its whole length in
// the block of the (much larger) write before it. Waits take exactly their
// own size from here instead.
template <class T>
struct ExactAllocator {
    using value_type = T;
    ExactAllocator() = default;
    template <class U>
    ExactAllocator(const ExactAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p); }
    template <class U>
    bool operator==(const ExactAllocator<U>&) const noexcept { return true; }
};

template <bool Tls>
class Session : public SessionBase {
    using Stream = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    using Parser = http::request_parser<http::string_body>;
    enum class State { Opening, Waiting, Head, Body, Handling, Writing, Closing };
    // Bytes asked of the socket per read.
    static constexpr size_t kReadChunk = 4096;
    // A chunk line always gets this much room, however long the head was.
    static constexpr size_t kMinChunkLine = 256;

public:
    Session(HttpFront::Impl& front, tcp::socket&& socket, std::string address, bool counted)
        : front_(front), stream_(MakeStream(front, std::move(socket))), address_(std::move(address)), counted_(counted) {}
    ~Session() override {
        EndCall();
        front_.Release(this, address_, counted_);
    }

    void Run(bool refuse, uint64_t waitNumber) override {
        waitNumber_ = waitNumber;
        net::dispatch(stream_.get_executor(), [self = Self(), refuse] {
            self->Safely([&] {
                if (refuse) return self->Refuse(503);
                if constexpr (Tls) {
                    // Still listed as silent: a handshake is not a request.
                    self->Lowest().expires_after(self->Ms(self->front_.opt.headerTimeoutMs));
                    self->stream_.async_handshake(net::ssl::stream_base::server, [self](beast::error_code ec) {
                        self->Safely([&] {
                            if (ec) return self->Close();
                            self->Wait();
                        });
                    });
                } else {
                    self->Wait();
                }
            });
        });
    }

    void CloseIfIdle() override {
        net::post(stream_.get_executor(), [self = Self()] {
            if (self->state_ == State::Waiting || self->state_ == State::Head || self->state_ == State::Body ||
                self->state_ == State::Opening)
                self->HardClose();
        });
    }
    void ForceClose() override {
        net::post(stream_.get_executor(), [self = Self()] { self->HardClose(); });
    }
    void Evict(uint64_t generation) override {
        net::post(stream_.get_executor(), [self = Self(), generation] {
            if ((self->state_ == State::Waiting || self->state_ == State::Opening) && self->waitNumber_ == generation)
                self->HardClose();
        });
    }

private:
    static Stream MakeStream(HttpFront::Impl& front, tcp::socket&& socket) {
        if constexpr (Tls) {
            return Stream(std::move(socket), *front.tls);
        } else {
            return Stream(std::move(socket));
        }
    }
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
    std::chrono::milliseconds Ms(int ms) const { return std::chrono::milliseconds(ms); }

    // Every step of the session runs through here: whatever it throws ends
    // this connection, never the thread that ran it.
    template <class F>
    void Safely(F&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Fail(e.what());
        } catch (...) {
            Fail("unknown exception");
        }
    }
    void Fail(const char* what) {
        rt::LogError(rt::Cat("server: connection from ", address_, " closed after an error: ", what));
        parser_.reset();
        EndCall();
        HardClose();
    }
    void EndCall() {
        if (inFlight_) {
            inFlight_ = false;
            --front_.busy;
        }
    }

    // Between requests: nothing held but the socket (and, over TLS, the
    // stream's own state), until the next request's first byte.
    void Wait() {
        if (front_.stopping) return Close();
        if (buffer_.size() > 0) return StartRequest();  // pipelined
        state_ = State::Waiting;
        Lowest().expires_never();
        waitNumber_ = front_.StartWaiting(this, !sentAny_);
        if constexpr (Tls) {
            // Decrypted bytes may already wait inside the TLS layer, which a
            // readiness wait on the socket would miss: read instead.
            buffer_.max_size(front_.opt.maxHeaderBytes);
            stream_.async_read_some(buffer_.prepare(kReadChunk), net::bind_allocator(ExactAllocator<void>(),
                [self = Self()](beast::error_code ec, size_t n) {
                    self->Safely([&] {
                        self->front_.StopWaiting(self.get());
                        if (ec) return self->Close();
                        self->buffer_.commit(n);
                        self->StartRequest();
                    });
                }));
        } else {
            Lowest().socket().async_wait(tcp::socket::wait_read, net::bind_allocator(ExactAllocator<void>(),
                [self = Self()](beast::error_code ec) {
                    self->Safely([&] {
                        self->front_.StopWaiting(self.get());
                        if (ec) return self->Close();
                        self->StartRequest();
                    });
                }));
        }
    }

    void StartRequest() {
        sentAny_ = true;
        parser_ = std::make_unique<Parser>();
        parser_->header_limit(static_cast<uint32_t>(front_.opt.maxHeaderBytes));
        parser_->body_limit(front_.opt.maxBodyBytes);
        headBytes_ = 0;
        state_ = State::Head;
        Lowest().expires_at(FrontClock::now() + Ms(front_.opt.headerTimeoutMs));
        buffer_.max_size(std::max(front_.opt.maxHeaderBytes, buffer_.size()));
        Parse();
    }

    void ReadMore() {
        size_t room = buffer_.max_size() > buffer_.size() ? buffer_.max_size() - buffer_.size() : 0;
        if (room == 0) return Refuse(431);  // a head, chunk line or trailer past the cap
        stream_.async_read_some(buffer_.prepare(std::min(room, kReadChunk)), [self = Self()](beast::error_code ec, size_t n) {
            self->Safely([&] {
                if (ec) return self->Close();  // end of stream, deadline, reset, or stop
                self->buffer_.commit(n);
                self->Parse();
            });
        });
    }

    // Feeds the buffer to the parser one piece at a time (head, chunk line,
    // chunk data, trailers), so each piece's size is known.
    void Parse() {
        for (;;) {
            if (parser_->is_done()) return Complete();
            if (buffer_.size() == 0) return ReadMore();
            beast::error_code ec;
            size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            lastPiece_ = used;
            if (ec == http::error::need_more) return ReadMore();
            if (ec == http::error::body_limit) return Refuse(413);
            if (ec == http::error::header_limit) return Refuse(431);
            if (ec) return Refuse(400);
            if (headBytes_ == 0 && parser_->is_header_done()) {
                headBytes_ = used;
                if (!OnHead()) return;
            }
            if (used == 0 && !parser_->is_done()) return ReadMore();
        }
    }

    // False when the request was refused.
    bool OnHead() {
        const auto& head = parser_->get();
        if (TooManyFields()) {
            Refuse(431);
            return false;
        }
        // A transfer coding we cannot undo leaves the body's length unknown.
        if (head.count(http::field::transfer_encoding) && !parser_->chunked()) {
            Refuse(400);
            return false;
        }
        if (parser_->is_done()) return true;
        state_ = State::Body;
        Lowest().expires_after(Ms(front_.opt.bodyTimeoutMs));
        if (parser_->chunked()) {
            // Chunk lines and the trailers share what the head left of the cap.
            size_t cap = front_.opt.maxHeaderBytes;
            size_t left = cap > headBytes_ ? cap - headBytes_ : 0;
            buffer_.max_size(std::max({left, kMinChunkLine, buffer_.size()}));
        }
        if (beast::iequals(head[http::field::expect], "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(stream_, net::buffer(kContinue), [self = Self()](beast::error_code ec, size_t) {
                self->Safely([&] {
                    if (ec) return self->Close();
                    self->Parse();
                });
            });
            return false;
        }
        return true;
    }

    void Complete() {
        // The piece that finished a chunked message is its last chunk line
        // and trailers: with the head, within the header cap.
        if (parser_->chunked() && headBytes_ + lastPiece_ > front_.opt.maxHeaderBytes + kLastChunkSlack) return Refuse(431);
        if (TooManyFields()) return Refuse(431);  // trailers join the head's fields
        Dispatch();
    }
    bool TooManyFields() const {
        const auto& fields = parser_->get();
        return static_cast<size_t>(std::distance(fields.begin(), fields.end())) > front_.opt.maxHeaderFields;
    }
    // "\r\n0\r\n" before the trailers and "\r\n" after them.
    static constexpr size_t kLastChunkSlack = 7;

    void Dispatch() {
        state_ = State::Handling;
        Lowest().expires_never();
        auto& msg = parser_->get();
        auto req = std::make_shared<HttpRequest>();
        req->method = std::string(msg.method_string());
        req->target = std::string(msg.target());
        for (const auto& f : msg) req->headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        req->body = std::move(msg.body());
        req->remoteAddress = address_;
        keepAlive_ = msg.keep_alive();
        version_ = msg.version();
        parser_.reset();
        if (buffer_.size() == 0) buffer_.shrink_to_fit();
        inFlight_ = true;
        ++front_.busy;
        if (!front_.workers) {
            // No pool: the call runs here, on the thread that read it.
            bool failed = false;
            HttpAnswer answer = Handle(*req, failed);
            return Write(std::move(answer), failed);
        }
        net::post(*front_.workers, [self = Self(), req] {
            try {
                bool failed = false;
                HttpAnswer answer = self->Handle(*req, failed);
                net::post(self->stream_.get_executor(), [self, failed, answer = std::move(answer)]() mutable {
                    self->Safely([&] { self->Write(std::move(answer), failed); });
                });
            } catch (const std::exception& e) {
                self->ForceClose();
                rt::LogError(rt::Cat("server: a worker dropped a connection from ", self->address_, ": ", e.what()));
            }
        });
    }
    // The handler's answer; a 500 (and `failed`) when it throws.
    HttpAnswer Handle(const HttpRequest& req, bool& failed) {
        try {
            return front_.handler(req);
        } catch (const std::exception& e) {
            failed = LogCallFailure(req, e.what());
        } catch (...) {
            failed = LogCallFailure(req, "unknown exception");
        }
        return HttpAnswer{500, front_.refusal(500)};
    }
    bool LogCallFailure(const HttpRequest& req, const char* what) {
        // The path only: the query carries the token.
        std::string path = req.target.substr(0, req.target.find('?'));
        rt::LogError(rt::Cat("server: ", req.method, " ", path, " from ", address_, " failed: ", what,
                             "; answered 500 and closed the connection"));
        return true;
    }

    // Answers without a handler and closes: the rest of the request is not read.
    void Refuse(int status) {
        parser_.reset();
        inFlight_ = true;
        ++front_.busy;
        Write(HttpAnswer{status, front_.refusal(status)}, true);
    }

    // `close`: a refusal or a failed call; the connection ends after it.
    void Write(HttpAnswer answer, bool close) {
        state_ = State::Writing;
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status), version_);
        res->set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) res->insert(name, value);
        res->keep_alive(keepAlive_ && !close && !front_.stopping);
        res->body() = std::move(answer.body);
        res->prepare_payload();
        Lowest().expires_after(Ms(front_.opt.writeTimeoutMs));
        http::async_write(stream_, *res, [self = Self(), res, close](beast::error_code ec, size_t) {
            self->Safely([&] {
                self->EndCall();
                if (ec) return self->Close();
                if (close) return self->Linger();
                if (!res->keep_alive()) return self->Close();
                self->Wait();
            });
        });
    }

    // After a refusal the peer may still be sending; closing with unread
    // bytes would reset the connection and could destroy the answer before
    // the peer reads it. So: stop sending, drain briefly, then close.
    void Linger() {
        state_ = State::Closing;
        buffer_.clear();
        buffer_.shrink_to_fit();
        if constexpr (Tls) {
            return Close();
        } else {
            beast::error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            Lowest().expires_after(Ms(1000));
            Drain();
        }
    }
    void Drain() {
        drain_.resize(4096);
        Lowest().async_read_some(net::buffer(drain_), [self = Self()](beast::error_code ec, size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > (1u << 20)) return self->Close();
            self->Drain();
        });
    }

    void Close() {
        state_ = State::Closing;
        if constexpr (Tls) {
            if (!closing_) {
                closing_ = true;
                Lowest().expires_after(Ms(1000));
                stream_.async_shutdown([self = Self()](beast::error_code) {
                    beast::error_code ec;
                    self->Lowest().socket().close(ec);
                });
                return;
            }
        }
        HardClose();
    }
    void HardClose() {
        state_ = State::Closing;
        beast::error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().socket().close(ec);
    }

    HttpFront::Impl& front_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::unique_ptr<Parser> parser_;  // only while a request is being read
    std::string address_;
    bool counted_;
    State state_ = State::Opening;
    bool sentAny_ = false;
    bool inFlight_ = false;  // counted in front_.busy
    bool keepAlive_ = false;
    bool closing_ = false;
    unsigned version_ = 11;
    uint64_t waitNumber_ = 0;  // the wait Evict() may end
    size_t headBytes_ = 0;
    size_t lastPiece_ = 0;
    std::vector<char> drain_;
    size_t drained_ = 0;
};

}  // namespace srv
