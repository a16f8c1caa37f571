// Beast over Asio. Each connection is a session on its own strand; reads and
// writes are asynchronous on the I/O threads, and only a complete request
// goes to the worker pool. Deadlines are the stream's own timer: one absolute
// expiry per phase (waiting, head, body, write), so a peer trickling bytes
// cannot stretch a phase.

#include "srv/HttpFront.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include <sched.h>

namespace srv {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Matches names without regard to case and returns the first header that fits. The reference
// points into this request, so it must not outlive it; an absent header gives a static empty
// string, so a header sent empty and one not sent look the same.
const std::string& HttpRequest::Header(std::string_view name) const {
    static const std::string kEmpty;
    for (const auto& [k, v] : headers)
        if (beast::iequals(k, name)) return v;
    return kEmpty;
}

// Counts the cores in this process's affinity mask, so a process pinned to 2 cores of a 16-core
// machine gets 2. The fallback may report 0 when the count is unknown, hence the floor of 1.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Common face of the TLS and plain sessions, which are different template types, so that one map
// can hold both and Stop() can close them alike.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Closes the connection unless a call of it is being handled or answered.
    virtual void CloseIfIdle() = 0;
    virtual void ForceClose() = 0;
};

}  // namespace

// Shared by the acceptor, the sessions and the workers. Sessions keep a plain reference to it, so
// it must outlive them: Stop() joins the workers and the I/O threads before letting it go.
struct HttpFront::Impl {
    HttpFrontOptions opt;
    Handler handler;
    HttpRefusalBody refusal;

    // Declared before the I/O context: sessions still queued in it when it
    // is destroyed unregister themselves here.
    std::mutex mutex;
    // Guarded by `mutex`. Counts admitted connections only, and an address is erased when its
    // count falls to zero, so the map does not grow with past peers.
    std::unordered_map<std::string, int> perAddress;
    // Guarded by `mutex`. Weak, so the map keeps no session alive; the handlers of pending
    // operations do that. The raw pointer is the key because a session removes itself in its
    // destructor, when its weak pointer has already expired.
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    // Includes refused connections until their sessions are destroyed, so they too use up part of
    // maxConnections.
    std::atomic<int64_t> open{0};
    std::atomic<int64_t> busy{0};  // requests read and not yet answered

    net::io_context ioc;
    // Keeps run() from returning while no operation is pending.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    // On a strand, so that accepting, the retry timer and the close posted by Stop() never touch
    // the acceptor at the same time.
    tcp::acceptor acceptor{net::make_strand(ioc)};
    net::steady_timer acceptRetry{acceptor.get_executor()};
    std::optional<ssl::context> tls;
    std::unique_ptr<net::thread_pool> workers;
    std::vector<std::thread> threads;

    void Accept();
    void OnAccepted(tcp::socket socket);
    // Undoes the bookkeeping of OnAccepted(), from the session's destructor. `counted` is false
    // for a refused connection, which raised `open` but not the count of its address.
    void Release(SessionBase* s, const std::string& address, bool counted) {
        std::lock_guard<std::mutex> lock(mutex);
        sessions.erase(s);
        if (counted) {
            auto it = perAddress.find(address);
            if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
        }
        --open;
    }
    // A snapshot of strong pointers, so the caller works on the sessions without holding the
    // mutex. Dropping the last pointer to a session runs Release(), which takes the same mutex and
    // would deadlock under it.
    std::vector<std::shared_ptr<SessionBase>> Sessions() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<SessionBase>> out;
        for (auto& [p, w] : sessions)
            if (auto s = w.lock()) out.push_back(std::move(s));
        return out;
    }
};

namespace {

// Returns false and leaves `tls` empty when a file cannot be read or parsed. The chain is loaded
// before the key, which lets OpenSSL reject a key that does not belong to the certificate.
bool LoadTls(std::optional<ssl::context>& tls, const std::string& cert, const std::string& key) {
    try {
        tls.emplace(ssl::context::tls_server);
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        tls->use_certificate_chain_file(cert);
        tls->use_private_key_file(key, ssl::context::pem);
        return true;
    } catch (const std::exception&) {
        tls.reset();
        return false;
    }
}

// Tells parser errors from socket errors and timeouts. Categories are single objects, so comparing
// addresses is enough; any code of the http category would serve as the sample.
bool IsHttpError(const beast::error_code& ec) {
    return &ec.category() == &http::make_error_code(http::error::bad_target).category();
}

// One connection, from handshake to close. Its members are touched on the stream's strand and need
// no lock; a worker gets the request as a separate object and posts the answer back. Pending
// operations hold `self`, so the session is destroyed, and released from the front, once nothing
// is pending.
template <bool Tls>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Tls>> {
    using Stream = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    enum class State { Opening, Waiting, Head, Body, Handling, Writing, Closing };

public:
    Session(HttpFront::Impl& front, tcp::socket&& socket, std::string address, bool counted)
        : front_(front), stream_(MakeStream(front, std::move(socket))), address_(std::move(address)), counted_(counted) {}
    ~Session() override { front_.Release(this, address_, counted_); }

    // Moves onto the session's strand first, since the caller runs on the acceptor's. A refused
    // TLS peer still completes the handshake, because it could not read the 503 otherwise.
    void Run(bool refuse) {
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this(), refuse] {
            if constexpr (Tls) {
                self->Lowest().expires_after(std::chrono::milliseconds(self->front_.opt.headerTimeoutMs));
                self->stream_.async_handshake(ssl::stream_base::server, [self, refuse](beast::error_code ec) {
                    if (ec) return self->Close();
                    refuse ? self->Refuse(503) : self->Read();
                });
            } else {
                refuse ? self->Refuse(503) : self->Read();
            }
        });
    }

    // The check is posted because state_ belongs to the strand. Cancelling makes the pending
    // operation fail, and its own handler then closes. A session in Handling or Writing is passed
    // over and closes after its answer, since Write() and Read() both look at `stopping`.
    void CloseIfIdle() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->state_ == State::Waiting || self->state_ == State::Head || self->state_ == State::Body ||
                self->state_ == State::Opening)
                self->Lowest().cancel();
        });
    }
    // Closes the socket in any state and without a TLS goodbye; pending operations then complete
    // with an error and let go of the session.
    void ForceClose() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            beast::error_code ec;
            self->Lowest().socket().close(ec);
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
    // Deadlines and the socket belong to the TCP layer, which for TLS lies beneath the stream used
    // for reading and writing.
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
    std::chrono::milliseconds Ms(int ms) const { return std::chrono::milliseconds(ms); }

    // Starts the next request. A parser handles a single message, so a new one is built; buffer_
    // is kept, because it may already hold the start of a pipelined request, and then there is no
    // waiting phase.
    void Read() {
        if (front_.stopping) return Close();
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(front_.opt.maxHeaderBytes));
        parser_->body_limit(front_.opt.maxBodyBytes);
        if (buffer_.size() > 0) return ReadHead();
        // Waiting for a request costs nothing but the socket: the idle
        // deadline, not the head's, applies until its first byte.
        state_ = State::Waiting;
        Lowest().expires_after(Ms(front_.opt.idleTimeoutMs));
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
            if (ec) return self->Close();
            self->buffer_.commit(n);
            self->ReadHead();
        });
    }
    void ReadHead() {
        state_ = State::Head;
        Lowest().expires_at(Clock::now() + Ms(front_.opt.headerTimeoutMs));
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::OnHead, this->shared_from_this()));
    }
    void OnHead(beast::error_code ec, size_t) {
        if (ec) return OnReadError(ec);
        const auto& head = parser_->get();
        // A transfer coding we cannot undo leaves the body's length unknown.
        if (head.count(http::field::transfer_encoding) && !parser_->chunked()) return Refuse(400);
        // A request without a body is complete once its head is parsed.
        if (parser_->is_done()) return Dispatch();
        state_ = State::Body;
        Lowest().expires_after(Ms(front_.opt.bodyTimeoutMs));
        // Such a client holds its body back until it sees the interim answer. The body deadline is
        // already running, so it covers this write too.
        if (beast::iequals(head[http::field::expect], "100-continue")) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, head.version());
            http::async_write(stream_, *cont, [self = this->shared_from_this(), cont](beast::error_code wec, size_t) {
                if (wec) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }
    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->OnReadError(ec);
            self->Dispatch();
        });
    }
    // The two limits are http errors as well, so they must be tested before the general 400. End
    // of stream and a partial message mean that the peer stopped sending, so they close without an
    // answer.
    void OnReadError(const beast::error_code& ec) {
        if (ec == http::error::body_limit) return Refuse(413);
        if (ec == http::error::header_limit) return Refuse(431);
        if (IsHttpError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message) return Refuse(400);
        Close();  // end of stream, deadline, reset, or stop
    }

    // Copies the request out of the parser and hands it to a worker. Nothing is read meanwhile, so
    // pipelined requests of a connection are handled one after another, in order.
    void Dispatch() {
        state_ = State::Handling;
        // The handler has no deadline here; the next one is set when the answer is written.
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
        // Raised before the request is queued, so that Stop() also waits for requests no worker
        // has picked up yet.
        ++front_.busy;
        net::post(*front_.workers, [self = this->shared_from_this(), req] {
            HttpAnswer answer;
            try {
                answer = self->front_.handler(*req);
            } catch (...) {
                answer = HttpAnswer{500, self->front_.refusal(500)};
            }
            // Back to the strand: the stream must not be used from a worker thread.
            net::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->Write(std::move(answer), false);
            });
        });
    }

    // Answers without a handler and closes: the rest of the request is not read.
    void Refuse(int status) {
        // Balances the decrement in Write(), which is the same for refusals and handled requests.
        ++front_.busy;
        Write(HttpAnswer{status, front_.refusal(status)}, true);
    }

    // Sends the answer, then lingers, closes or reads the next request. The response is captured
    // by the completion handler because the asynchronous write refers to it until it ends.
    void Write(HttpAnswer answer, bool refusal) {
        state_ = State::Writing;
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status), version_);
        res->set(http::field::content_type, answer.contentType);
        res->keep_alive(keepAlive_ && !refusal && !front_.stopping);
        res->body() = std::move(answer.body);
        // Derives Content-Length from the body, so it has to come after the body is set.
        res->prepare_payload();
        Lowest().expires_after(Ms(front_.opt.writeTimeoutMs));
        http::async_write(stream_, *res, [self = this->shared_from_this(), res, refusal](beast::error_code ec, size_t) {
            // Before the error check, so that a failed write also counts as answered; otherwise
            // Stop() would wait its full timeout.
            --self->front_.busy;
            if (ec) return self->Close();
            if (refusal) return self->Linger();
            if (!res->keep_alive()) return self->Close();
            self->Read();
        });
    }

    // After a refusal the peer may still be sending; closing with unread
    // bytes would reset the connection and could destroy the answer before
    // the peer reads it. So: stop sending, drain briefly, then close.
    void Linger() {
        state_ = State::Closing;
        if constexpr (Tls) {
            return Close();
        } else {
            beast::error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            Lowest().expires_after(Ms(1000));
            Drain();
        }
    }
    // Discards input until an error, the deadline or more than 1 MiB. Linger() sets the one-second
    // deadline once and it is not renewed here. With full reads of 4096 bytes, 256 of them reach
    // exactly 1 MiB and the 257th closes.
    void Drain() {
        drain_.resize(4096);
        Lowest().async_read_some(net::buffer(drain_), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > (1u << 20)) return self->Close();
            self->Drain();
        });
    }

    // May be called more than once. For TLS the first call sends the closing alert and waits at
    // most a second for the peer's; a later call skips that and closes the socket at once.
    void Close() {
        state_ = State::Closing;
        if constexpr (Tls) {
            if (!closing_) {
                closing_ = true;
                Lowest().expires_after(Ms(1000));
                stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                    beast::error_code ec;
                    self->Lowest().socket().close(ec);
                });
                return;
            }
        }
        beast::error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().socket().close(ec);
    }

    HttpFront::Impl& front_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;
    bool counted_;
    State state_ = State::Opening;
    bool keepAlive_ = false;
    // Used for answers sent before a request was dispatched, such as a 503 on accept; 11 means
    // HTTP/1.1.
    unsigned version_ = 11;
    bool closing_ = false;
    std::vector<char> drain_;
    size_t drained_ = 0;
};

}  // namespace

// One accept is outstanding at a time and its handler starts the next. Returning without doing so,
// as on stop, ends the loop.
void HttpFront::Impl::Accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, most likely: try again shortly instead of spinning.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](beast::error_code wec) {
                if (!wec && !stopping) Accept();
            });
            return;
        }
        OnAccepted(std::move(socket));
        Accept();
    });
}

void HttpFront::Impl::OnAccepted(tcp::socket socket) {
    beast::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // already gone
    std::string address = remote.address().to_string();
    bool refuse = false;
    std::shared_ptr<SessionBase> session;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Inserts a zero for a new address. If the overall limit then refuses the connection, that
        // zero is erased below; `n` is not used after that.
        int& n = perAddress[address];
        // With a limit of 2 per address, the third connection finds n == 2 and is refused, and n
        // stays 2.
        refuse = n >= opt.maxConnectionsPerAddress || open >= opt.maxConnections;
        if (!refuse) ++n;
        if (n == 0) perAddress.erase(address);
        // Raised for refused connections too, because Release() lowers it for both kinds.
        ++open;
    }
    // Generic because the two session types differ. The session is registered before it starts, so
    // that Stop() can find it.
    auto run = [&](auto made) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            sessions[made.get()] = made;
        }
        made->Run(refuse);
    };
    if (tls) {
        run(std::make_shared<Session<true>>(*this, std::move(socket), std::move(address), !refuse));
    } else {
        run(std::make_shared<Session<false>>(*this, std::move(socket), std::move(address), !refuse));
    }
}

HttpFront::HttpFront() = default;
HttpFront::~HttpFront() { Stop(); }

// Returns the port in use, or -1 with the reason in `error`. Listening is set up before any thread
// starts, so a failure only has to drop the Impl. After Stop() it may be called again and begins
// with a new Impl.
int HttpFront::Start(const HttpFrontOptions& options, Handler handler, HttpRefusalBody refusal, std::string* error) {
    if (impl_ && impl_->running) {
        if (error) *error = "already running";
        return -1;
    }
    impl_ = std::make_shared<Impl>();
    Impl& m = *impl_;
    m.opt = options;
    m.handler = std::move(handler);
    m.refusal = std::move(refusal);
    // Destroys the Impl, so `m` must not be used after it.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        impl_.reset();
        return -1;
    };
    // Naming either file asks for TLS; naming only one fails here instead of falling back to plain
    // HTTP.
    if ((!options.tlsCert.empty() || !options.tlsKey.empty()) && !LoadTls(m.tls, options.tlsCert, options.tlsKey))
        return fail("cannot load the TLS certificate or key");
    std::string where = options.host + ":" + std::to_string(options.port);
    try {
        tcp::resolver resolver(m.ioc);
        auto found = resolver.resolve(options.host, std::to_string(options.port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service);
        if (found.empty()) return fail("cannot listen on " + where + ": unknown address");
        tcp::endpoint endpoint = found.begin()->endpoint();
        m.acceptor.open(endpoint.protocol());
        // Lets a restarted server take its port back from connections still
        // in TIME_WAIT; a port another process listens on stays refused.
        m.acceptor.set_option(net::socket_base::reuse_address(true));
        m.acceptor.bind(endpoint);
        m.acceptor.listen(net::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        return fail("cannot listen on " + where + ": " + e.code().message());
    }
    // Asked of the socket, because with port 0 the system picks the number.
    int port = m.acceptor.local_endpoint().port();
    m.workers = std::make_unique<net::thread_pool>(static_cast<size_t>(std::max(1, options.workers)));
    m.work.emplace(m.ioc.get_executor());
    m.running = true;
    net::post(m.acceptor.get_executor(), [&m] { m.Accept(); });
    for (int i = 0; i < std::max(1, options.ioThreads); ++i) m.threads.emplace_back([&m] { m.ioc.run(); });
    return port;
}

// The exchange lets one caller through; later calls return at once. Must not be called from a
// handler, since it joins the worker pool and would wait for itself. The I/O threads keep running
// until the end, because answers and closes need them.
void HttpFront::Stop() {
    if (!impl_ || !impl_->running.exchange(false)) return;
    Impl& m = *impl_;
    // Set before the sessions are told to close, so that one finishing its answer meanwhile does
    // not wait for another request.
    m.stopping = true;
    net::post(m.acceptor.get_executor(), [&m] {
        beast::error_code ec;
        m.acceptor.close(ec);
        m.acceptRetry.cancel();
    });
    for (auto& s : m.Sessions()) s->CloseIfIdle();
    auto waitFor = [](auto done, int ms) {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!done() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    waitFor([&] { return m.busy.load() <= 0; }, m.opt.stopTimeoutMs);
    for (auto& s : m.Sessions()) s->ForceClose();
    // Waits for handlers still running, even past stopTimeoutMs, because they use the Impl. Their
    // answers then meet closed sockets.
    m.workers->join();
    // Gives the closed sessions up to two seconds to unwind on the I/O threads.
    waitFor([&] { return m.open.load() <= 0; }, 2000);
    m.work.reset();
    m.ioc.stop();
    for (auto& t : m.threads) t.join();
    // Handlers still queued are destroyed with the I/O context, and their sessions call Release()
    // from there.
    impl_.reset();
}

// Loads the files exactly as Start() does and discards the result, so a pair can be tested without
// opening a port.
bool CheckTlsFiles(const std::string& cert, const std::string& key) {
    std::optional<ssl::context> tls;
    return LoadTls(tls, cert, key);
}

// Counts refused connections that are still closing; 0 before a start and after a stop.
int64_t HttpFront::OpenConnections() const { return impl_ ? impl_->open.load() : 0; }

}  // namespace srv
