// Beast over Asio: accepting, making room at the connection caps, the
// sweep that ends waits past the idle deadline, start and stop. One
// connection's reading and answering is HttpSession.h. Deadlines of a
// request's phases (head, body, write) are the stream's own timer, one
// absolute expiry per phase, so a peer trickling bytes cannot stretch one.

#include "srv/HttpFront.h"

#include "platform/core/Log.h"
#include "srv/HttpFrontImpl.h"
#include "srv/HttpSession.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <chrono>
#include <thread>

#include <sched.h>

namespace srv {

namespace ssl = net::ssl;
using Clock = FrontClock;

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

bool LoadTls(std::optional<ssl::context>& tls, const std::string& cert, const std::string& key) {
    try {
        tls.emplace(ssl::context::tls_server);
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        // An idle TLS connection gives its record buffers back.
        SSL_CTX_set_mode(tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
        tls->use_certificate_chain_file(cert);
        tls->use_private_key_file(key, ssl::context::pem);
        return true;
    } catch (const std::exception&) {
        tls.reset();
        return false;
    }
}

// A victim and the wait it was taken in.
using Victim = std::pair<std::shared_ptr<SessionBase>, uint64_t>;

// Takes the front of `list` (under the front's mutex).
std::optional<Victim> TakeFront(WaitList& list) {
    while (SessionBase* s = list.Front()) {
        uint64_t generation = WaitList::Generation(s);
        WaitList::Remove(s);
        // A session whose last owner is going away leaves by itself.
        if (auto owned = s->weak_from_this().lock()) return Victim{std::move(owned), generation};
    }
    return std::nullopt;
}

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
    std::vector<Victim> victims;
    {
        std::lock_guard<std::mutex> lock(mutex);
        int& n = perAddress[address];
        refuse = n >= opt.maxConnectionsPerAddress;
        // At the cap, the longest wait without a request makes room: the
        // oldest connection that never sent one, else the one idle longest.
        if (!refuse && open >= opt.maxConnections) {
            auto v = TakeFront(silent);
            if (!v) v = TakeFront(idle);
            if (v) victims.push_back(std::move(*v));
            else refuse = true;
        }
        if (!refuse && static_cast<int64_t>(silent.Size()) >= opt.maxSilentConnections)
            if (auto v = TakeFront(silent)) victims.push_back(std::move(*v));
        if (!refuse) ++n;
        if (n == 0) perAddress.erase(address);
        ++open;
    }
    for (auto& [victim, generation] : victims) victim->Evict(generation);
    auto run = [&](auto made) {
        uint64_t waitNumber = 0;
        {
            // Listed here, not on the session's strand, so the silent count
            // the next accept reads already holds this one.
            std::lock_guard<std::mutex> lock(mutex);
            sessions[made.get()] = made;
            if (!refuse) waitNumber = silent.PushBack(made.get(), Clock::now());
        }
        made->Run(refuse, waitNumber);
    };
    if (tls) {
        run(std::make_shared<Session<true>>(*this, std::move(socket), std::move(address), !refuse));
    } else {
        run(std::make_shared<Session<false>>(*this, std::move(socket), std::move(address), !refuse));
    }
}

// Waits are listed oldest first and share one deadline, so only the fronts
// of the lists are ever looked at.
void HttpFront::Impl::Sweep() {
    auto idleFor = std::chrono::milliseconds(opt.idleTimeoutMs);
    std::vector<Victim> expired;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto now = Clock::now();
        for (WaitList* list : {&silent, &idle})
            while (list->Front() && WaitList::Since(list->Front()) + idleFor <= now)
                if (auto v = TakeFront(*list)) expired.push_back(std::move(*v));
    }
    for (auto& [s, generation] : expired) s->Evict(generation);
    sweep.expires_after(std::chrono::milliseconds(std::clamp(opt.idleTimeoutMs / 8, 10, 1000)));
    sweep.async_wait([this](beast::error_code ec) {
        if (!ec && !stopping) Sweep();
    });
}

// An exception that escapes a completion handler would end this thread and,
// with it, the process; the sessions catch their own, so this is the last
// net. The handler that threw has been destroyed with its connection.
void HttpFront::Impl::RunIo() {
    for (;;) {
        try {
            ioc.run();
            return;
        } catch (const std::exception& e) {
            rt::LogError(rt::Cat("server: an I/O thread caught ", e.what(), "; that connection is closed, serving on"));
        } catch (...) {
            rt::LogError("server: an I/O thread caught an unknown exception; that connection is closed, serving on");
        }
    }
}

HttpFront::HttpFront() = default;
HttpFront::~HttpFront() { Stop(); }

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
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        impl_.reset();
        return -1;
    };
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
    int port = m.acceptor.local_endpoint().port();
    m.port = port;
    if (options.workers > 0) m.workers = std::make_unique<net::thread_pool>(static_cast<size_t>(options.workers));
    m.work.emplace(m.ioc.get_executor());
    m.running = true;
    net::post(m.acceptor.get_executor(), [&m] {
        m.Accept();
        m.Sweep();
    });
    for (int i = 0; i < std::max(1, options.ioThreads); ++i) m.threads.emplace_back([&m] { m.RunIo(); });
    return port;
}

void HttpFront::Stop() {
    if (!impl_ || !impl_->running.exchange(false)) return;
    Impl& m = *impl_;
    m.stopping = true;
    net::post(m.acceptor.get_executor(), [&m] {
        beast::error_code ec;
        m.acceptor.close(ec);
        m.acceptRetry.cancel();
        m.sweep.cancel();
    });
    for (auto& s : m.Sessions()) s->CloseIfIdle();
    auto waitFor = [](auto done, int ms) {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!done() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    waitFor([&] { return m.busy.load() <= 0; }, m.opt.stopTimeoutMs);
    for (auto& s : m.Sessions()) s->ForceClose();
    if (m.workers) m.workers->join();
    waitFor([&] { return m.open.load() <= 0; }, 2000);
    m.work.reset();
    m.ioc.stop();
    for (auto& t : m.threads) t.join();
    impl_.reset();
}

// Loads the files exactly as Start() does and discards the result, so a pair can be tested without
// opening a port.
bool CheckTlsFiles(const std::string& cert, const std::string& key) {
    std::optional<ssl::context> tls;
    return LoadTls(tls, cert, key);
}

int64_t HttpFront::OpenConnections() const { return impl_ ? impl_->open.load() : 0; }
int HttpFront::Port() const { return impl_ ? impl_->port : -1; }

}  // namespace srv
