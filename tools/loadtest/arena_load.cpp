// arena-load: connection-count and idle-attack runs against a local
// arena-server (loopback only; every run is bounded in time and size).
//
//   arena-load --port P --mode hold --connections 10000 --busy 1000 --rate 10
//              --seconds 30 --requests requests.txt
//     opens `connections` keep-alive connections; all but `busy` make one
//     call and then sit idle; each busy one sends `rate` calls a second from
//     the requests file (prepare.py's "path TAB query" lines), on a fixed
//     schedule, so latency counts from when a call was due (a stalled server
//     cannot hide behind a slowed client). Prints calls/s and latency
//     percentiles, refusals, time-outs and how many idle connections closed.
//
//   arena-load --port P --mode halfopen --connections 1000 --source 127.0.0.2
//              --seconds 20 --probe-logins 200
//     holds `connections` half-sent request heads from `source` (opening a
//     new one whenever the server closes one), while a separate client from
//     127.0.0.1 logs in `probe-logins` times on fresh connections; prints the
//     logins' latency.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Filled by main, which clamps most of the numbers before either run starts. Clients keep a
// reference to it rather than a copy, so it has to outlive the run and stay unchanged during it.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string mode;
    int connections = 100;
    int busy = 10;
    double rate = 10;
    double seconds = 10;
    std::string requests;
    std::string key = "ArenaDevKey01";
    std::string source = "127.0.0.2";
    int probeLogins = 100;
    int threads = 4;
};

// In the hold run each worker thread has its own Stats, so clients can bump these plain counters
// without locks. RunHold merges them with Add once the threads have been joined.
struct Stats {
    std::vector<double> latencyMs;
    int64_t calls = 0, refused = 0, timeouts = 0, connectFailures = 0, idleClosed = 0, idleOpen = 0;
    void Add(const Stats& o) {
        latencyMs.insert(latencyMs.end(), o.latencyMs.begin(), o.latencyMs.end());
        calls += o.calls;
        refused += o.refused;
        timeouts += o.timeouts;
        connectFailures += o.connectFailures;
        idleClosed += o.idleClosed;
        idleOpen += o.idleOpen;
    }
};

// Picks one measured sample by rounding to the nearest rank, without interpolating. It sorts the
// caller's vector in place. With ten samples, p50 gives 0.5 * 9 + 0.5 = 5, the sixth smallest; p90
// gives 8.6, cut to index 8. An empty vector yields 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The query is sent twice, in the URL and again as the body, so Content-Length is the query's byte
// count. With no Connection header, HTTP/1.1 keeps the connection open for the next call.
std::string Request(const std::string& path, const std::string& query, const std::string& key) {
    return "POST " + path + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nsKey: " + key +
           "\r\nContent-Length: " + std::to_string(query.size()) + "\r\n\r\n" + query;
}

// Accepts literal addresses only: make_address does no name lookup, so "localhost" is rejected
// like any other text that does not parse.
bool Loopback(const std::string& host) {
    beast::error_code ec;
    auto a = net::ip::make_address(host, ec);
    if (ec) return false;
    return a.is_loopback();
}

// One connection of the hold run: connects, then either makes one call and
// idles, or calls on its schedule until the run ends.
class Client : public std::enable_shared_from_this<Client> {
public:
    // The options, requests and stats are held by reference and must outlive the io_context's run.
    // `first` is where a busy client starts in the request list, so that clients do not all send
    // the same line at once.
    Client(net::io_context& ioc, const Options& o, const std::vector<std::string>& requests, Stats& stats, bool busy,
           Clock::time_point end, size_t first)
        : ioc_(ioc), o_(o), requests_(requests), stats_(stats), busy_(busy), end_(end), next_(first),
          stream_(ioc), timer_(ioc) {}

    // `due` is when the first call is owed, not when the connect begins; the connect is started
    // right away. The handler's shared_ptr is what keeps the client alive once RunHold drops its
    // own.
    void Start(Clock::time_point due) {
        due_ = due;
        auto self = shared_from_this();
        stream_.expires_after(std::chrono::seconds(10));
        stream_.async_connect(tcp::endpoint(net::ip::make_address(o_.host), static_cast<unsigned short>(o_.port)),
                              [self](beast::error_code ec) {
                                  if (ec) {
                                      ++self->stats_.connectFailures;
                                      return;
                                  }
                                  // Turns off Nagle's algorithm so that small requests leave at
                                  // once and its delay is not measured as server latency.
                                  self->stream_.socket().set_option(tcp::no_delay(true));
                                  self->Wait();
                              });
    }

private:
    // Checks the end time before each call, which is how a busy client stops. A due_ already in
    // the past makes the timer fire immediately, so a client that has fallen behind sends its
    // overdue calls back to back instead of skipping them.
    void Wait() {
        if (Clock::now() >= end_) return Close();
        timer_.expires_at(due_);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Send();
        });
    }
    void Send() {
        // Both choices are existing strings, so `r` refers to one directly. That matters because
        // the write is asynchronous and its bytes must stay valid after Send returns. The modulo
        // wraps a busy client round to the first request after the last.
        const std::string& r = busy_ ? requests_[next_++ % requests_.size()] : kHealth;
        // One ten-second deadline covers the write and the read of the reply together, as it is
        // not renewed in between.
        stream_.expires_after(std::chrono::seconds(10));
        net::async_write(stream_, net::buffer(r), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Fail(ec);
            // Starts from an empty message so that nothing of the previous reply is left in the
            // next one.
            self->res_ = {};
            http::async_read(self->stream_, self->buffer_, self->res_, [self](beast::error_code rec, size_t) {
                if (rec) return self->Fail(rec);
                self->Done();
            });
        });
    }
    void Done() {
        // Measured from the due time, not the send time. A call due at 100 ms that could only be
        // sent at 400 ms and was answered at 410 ms counts as 310 ms.
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - due_).count();
        const std::string& body = res_.body();
        // A 200 status alone is not enough: the body must also contain a "code" or "status" key.
        // For a busy client a refused call is still counted in calls and latencies below.
        if (res_.result_int() != 200 || (body.find("\"code\"") == std::string::npos && body.find("\"status\"") == std::string::npos))
            ++stats_.refused;
        if (!busy_) {
            ++stats_.idleOpen;
            // Lifts the deadline set in Send; otherwise the read below would time out after ten
            // seconds and be counted as a close.
            stream_.expires_never();
            // An idle connection only learns of its end by reading it.
            stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code, size_t) {
                // Runs when the read ends for whatever reason, including data arriving.
                // Connections still open when the io_context stops never get here, so they stay in
                // idleOpen.
                --self->stats_.idleOpen;
                ++self->stats_.idleClosed;
            });
            return;
        }
        stats_.latencyMs.push_back(ms);
        ++stats_.calls;
        // Steps from the previous due time rather than from now, so a slow reply does not stretch
        // the schedule. A rate of 10 gives steps of 100,000 microseconds. main keeps the rate at
        // 0.1 or more, so the division is sound.
        due_ += std::chrono::microseconds(static_cast<int64_t>(1e6 / o_.rate));
        Wait();
    }
    // Schedules nothing further, so a client makes no more calls after its first failure and adds
    // at most one to these counters. The socket closes when the last handler lets go of the
    // client.
    void Fail(const beast::error_code& ec) {
        if (ec == beast::error::timeout) ++stats_.timeouts;
        else ++stats_.refused;
    }
    void Close() {
        beast::error_code ec;
        stream_.socket().close(ec);
    }

    static inline const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    net::io_context& ioc_;
    const Options& o_;
    const std::vector<std::string>& requests_;
    Stats& stats_;
    bool busy_;
    Clock::time_point end_, due_;
    size_t next_;
    beast::tcp_stream stream_;
    net::steady_timer timer_;
    // Kept across calls because a read may take in bytes beyond the end of the current reply.
    beast::flat_buffer buffer_;
    http::response<http::string_body> res_;
    char scratch_[64];
};

// The server's resident memory, when the caller names its process.
int64_t ServerRssKb() {
    const char* pid = std::getenv("ARENA_LOAD_SERVER_PID");
    if (!pid) return -1;
    std::ifstream in(std::string("/proc/") + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    // -1 means no figure, and RunHold then leaves out the memory line.
    return -1;
}

int RunHold(const Options& o) {
    std::vector<std::string> requests;
    std::ifstream in(o.requests);
    for (std::string line; std::getline(in, line);) {
        size_t tab = line.find('\t');
        // Lines without a tab are skipped. Requests are built in full here, so no formatting work
        // is done during the timed calls.
        if (tab != std::string::npos) requests.push_back(Request(line.substr(0, tab), line.substr(tab + 1), o.key));
    }
    if (requests.empty()) {
        std::cerr << "arena-load: no requests in " << o.requests << "\n";
        return 2;
    }
    int threads = std::max(1, o.threads);
    std::vector<std::unique_ptr<net::io_context>> iocs;
    // Sized once and never grown, because clients hold references to its elements.
    std::vector<Stats> stats(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) iocs.push_back(std::make_unique<net::io_context>());
    auto start = Clock::now() + std::chrono::milliseconds(200);
    // Idle connections open first, spread over a second, then the busy ones.
    auto rampEnd = start + std::chrono::seconds(2);
    // The ramp is not part of `seconds`: the busy phase runs for the full time after rampEnd.
    auto end = rampEnd + std::chrono::milliseconds(static_cast<int64_t>(o.seconds * 1000));
    // A fixed seed gives the same starting requests and offsets on every run with the same options
    // and request file.
    std::mt19937 rng(1);
    for (int i = 0; i < o.connections; ++i) {
        size_t t = static_cast<size_t>(i % threads);
        // The last `busy` indexes are the busy ones: with 10000 connections and 1000 busy, that is
        // 9000 and up.
        bool busy = i >= o.connections - o.busy;
        auto c = std::make_shared<Client>(*iocs[t], o, requests, stats[t], busy, end, rng() % requests.size());
        // Busy clients start at a random point within one period (under 100 ms at rate 10), so
        // they do not fire in step. Idle ones are spaced by index: number 4000 of 10000 is due 0.6
        // s after start. The 64-bit cast is needed because 60000 * 1500000 overflows an int.
        auto due = busy ? rampEnd + std::chrono::microseconds(rng() % static_cast<unsigned>(1e6 / o.rate))
                        : start + std::chrono::microseconds(static_cast<int64_t>(i) * 1500000 / std::max(1, o.connections));
        // Must come before the threads start, since an io_context with no pending work returns
        // from run_until at once.
        c->Start(due);
    }
    std::vector<std::thread> pool;
    int64_t rssDuring = -1;
    // One thread per io_context, so a client's handlers never run concurrently. The extra 11
    // seconds let a call sent just before the end reach its ten-second deadline and be counted.
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { iocs[static_cast<size_t>(t)]->run_until(end + std::chrono::seconds(11)); });
    std::this_thread::sleep_until(rampEnd + (end - rampEnd) / 2);
    rssDuring = ServerRssKb();
    // The stats have no locking, so they may only be read after this join.
    for (auto& th : pool) th.join();
    Stats all;
    for (auto& s : stats) all.Add(s);
    double secs = o.seconds;
    std::printf("connections %d (busy %d at %.1f/s each), %.0f s\n", o.connections, o.busy, o.rate, secs);
    std::printf("busy calls %lld (%.0f/s), refused %lld, time-outs %lld, connect failures %lld\n",
                static_cast<long long>(all.calls), static_cast<double>(all.calls) / secs, static_cast<long long>(all.refused),
                static_cast<long long>(all.timeouts), static_cast<long long>(all.connectFailures));
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  p99.9 %.2f  max %.2f\n", Percentile(all.latencyMs, 50),
                Percentile(all.latencyMs, 90), Percentile(all.latencyMs, 99), Percentile(all.latencyMs, 99.9),
                Percentile(all.latencyMs, 100));
    std::printf("idle connections still open at the end %lld, closed by the server %lld\n",
                static_cast<long long>(all.idleOpen), static_cast<long long>(all.idleClosed));
    if (rssDuring >= 0) std::printf("server memory (RSS, ARENA_LOAD_SERVER_PID) mid-run: %.1f MB\n", static_cast<double>(rssDuring) / 1024.0);
    // Refusals are printed but do not affect the exit code; time-outs and failed connects do.
    return all.timeouts || all.connectFailures ? 1 : 0;
}

// Holds a half-sent head from `source`; reopens when the server closes it.
class HalfOpen : public std::enable_shared_from_this<HalfOpen> {
public:
    HalfOpen(net::io_context& ioc, const Options& o, Clock::time_point end, std::atomic<int64_t>& closes,
             std::atomic<int64_t>& refusals)
        : ioc_(ioc), o_(o), end_(end), closes_(closes), refusals_(refusals), socket_(ioc) {}
    // Starts one round: connect, send the partial head, then wait in a read until the server
    // answers or closes. Each outcome leads through Again back here, and the end time breaks the
    // cycle.
    void Open() {
        if (Clock::now() >= end_) return;
        beast::error_code ec;
        socket_ = tcp::socket(ioc_);
        socket_.open(tcp::v4(), ec);
        // Binding to port 0 lets the system choose the port while fixing the address the server
        // sees as the client.
        socket_.bind(tcp::endpoint(net::ip::make_address(o_.source), 0), ec);
        socket_.async_connect(tcp::endpoint(net::ip::make_address(o_.host), static_cast<unsigned short>(o_.port)),
                              [self = shared_from_this()](beast::error_code cec) {
                                  if (cec) return self->Again();
                                  // Stops in the middle of a header name and has no blank line, so
                                  // the server never receives a complete head. It is static
                                  // because the asynchronous write needs the bytes after this
                                  // handler returns.
                                  static const std::string kHalf = "POST /user/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-";
                                  net::async_write(self->socket_, net::buffer(kHalf), [self](beast::error_code, size_t) {
                                      self->socket_.async_read_some(net::buffer(self->scratch_),
                                                                    [self](beast::error_code rec, size_t n) {
                                                                        // Any bytes received mean the server sent an answer
                                                                        // rather than just closing.
                                                                        if (!rec && n > 0) ++self->refusals_;
                                                                        ++self->closes_;
                                                                        self->Again();
                                                                    });
                                  });
                              });
    }

private:
    void Again() {
        beast::error_code ec;
        socket_.close(ec);
        // The short pause keeps a connection that is refused at once from reopening in a tight
        // loop. The handler owns the timer through the captured `t`; without that the timer would
        // be destroyed on return and the wait cancelled.
        auto t = std::make_shared<net::steady_timer>(ioc_, std::chrono::milliseconds(10));
        t->async_wait([self = shared_from_this(), t](beast::error_code) { self->Open(); });
    }
    net::io_context& ioc_;
    const Options& o_;
    Clock::time_point end_;
    std::atomic<int64_t>& closes_;
    std::atomic<int64_t>& refusals_;
    tcp::socket socket_;
    char scratch_[512];
};

int RunHalfOpen(const Options& o) {
    if (!Loopback(o.source)) {
        std::cerr << "arena-load: --source must be a loopback address\n";
        return 2;
    }
    net::io_context ioc;
    auto end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(o.seconds * 1000));
    std::atomic<int64_t> closes{0}, refusals{0};
    std::vector<std::shared_ptr<HalfOpen>> held;
    for (int i = 0; i < o.connections; ++i) {
        held.push_back(std::make_shared<HalfOpen>(ioc, o, end, closes, refusals));
        // Queues the connect before the background thread starts, so that run_until has work to
        // wait on.
        held.back()->Open();
    }
    std::thread attacker([&] { ioc.run_until(end + std::chrono::seconds(1)); });
    std::this_thread::sleep_for(std::chrono::seconds(2));  // let them all sit

    std::vector<double> ms;
    int failed = 0;
    // Stops at the end time even if fewer than probeLogins were made. The 20 ms pauses alone take
    // 4 s for 200 logins, on top of the 2 s wait above.
    for (int i = 0; i < o.probeLogins && Clock::now() < end; ++i) {
        net::io_context pc;
        beast::tcp_stream s(pc);
        // Taken before the connect, so each login's time includes being accepted by the busy
        // server.
        auto t0 = Clock::now();
        beast::error_code ec;
        s.expires_after(std::chrono::seconds(30));
        s.connect(tcp::endpoint(net::ip::make_address(o.host), static_cast<unsigned short>(o.port)), ec);
        std::string q = "code=probe_" + std::to_string(i) + "&country=x&device=$&v=1.0.0";
        std::string req = Request("/user/login", q, o.key);
        if (!ec) net::write(s, net::buffer(req), ec);
        http::response<http::string_body> res;
        beast::flat_buffer buf;
        if (!ec) http::read(s, buf, res, ec);
        // Success needs this exact text in the body, with no space after the colon. Failed logins
        // are only counted and add nothing to the latencies.
        if (ec || res.result_int() != 200 || res.body().find("\"code\":\"0\"") == std::string::npos) {
            ++failed;
        } else {
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The thread uses ioc and the counters on this stack frame, so it must finish before they are
    // read or the function returns.
    attacker.join();
    std::printf("half-open heads held: %d from %s for %.0f s; server closed %lld of them (%lld with an answer)\n",
                o.connections, o.source.c_str(), o.seconds, static_cast<long long>(closes.load()),
                static_cast<long long>(refusals.load()));
    std::printf("logins from 127.0.0.1: %zu ok, %d failed; ms p50 %.2f  p99 %.2f  max %.2f\n", ms.size(), failed,
                Percentile(ms, 50), Percentile(ms, 99), Percentile(ms, 100));
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--host") o.host = v;
        else if (k == "--port") o.port = std::atoi(v.c_str());
        else if (k == "--mode") o.mode = v;
        else if (k == "--connections") o.connections = std::atoi(v.c_str());
        else if (k == "--busy") o.busy = std::atoi(v.c_str());
        else if (k == "--rate") o.rate = std::atof(v.c_str());
        else if (k == "--seconds") o.seconds = std::atof(v.c_str());
        else if (k == "--requests") o.requests = v;
        else if (k == "--key") o.key = v;
        else if (k == "--source") o.source = v;
        else if (k == "--probe-logins") o.probeLogins = std::atoi(v.c_str());
        else if (k == "--threads") o.threads = std::atoi(v.c_str());
        else {
            std::cerr << "arena-load: unknown option " << k << "\n";
            return 2;
        }
    }
    // Only this machine is ever a target, and every run is bounded.
    if (!Loopback(o.host) || o.port <= 0) {
        std::cerr << "arena-load: --host must be a loopback address and --port given\n";
        return 2;
    }
    o.connections = std::clamp(o.connections, 1, 60000);
    // Relies on connections having been clamped just above, as that is its upper limit.
    o.busy = std::clamp(o.busy, 0, o.connections);
    o.rate = std::clamp(o.rate, 0.1, 1000.0);
    o.seconds = std::clamp(o.seconds, 1.0, 600.0);
    o.probeLogins = std::clamp(o.probeLogins, 0, 100000);
    // Many connections need many descriptors.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        // A process may raise its soft limit to the hard limit without extra privileges. If this
        // fails the run goes on with the old limit.
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    if (o.mode == "hold") return RunHold(o);
    if (o.mode == "halfopen") return RunHalfOpen(o);
    std::cerr << "arena-load: --mode hold or halfopen\n";
    return 2;
}
