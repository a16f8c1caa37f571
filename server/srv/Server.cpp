/*
 * Runs the HTTP backend: it checks settings, opens the store, starts the listeners and routes
 * their requests to the game, the platform endpoints, the metrics or the operators' console. Start
 * builds the configuration, store and game in that order before the game listener opens, because a
 * request may arrive as soon as it does. Requests on the game and metrics listeners pass through
 * Serve, which times and records what Route answers; console requests take ServeAdmin instead.
 * Stop undoes this in reverse, listeners first. Check makes many of Start's tests without
 * listening.
 */
#include "srv/Server.h"

#include "platform/core/Log.h"
#include "srv/AdminConsole.h"
#include "srv/CallHistory.h"
#include "srv/Certificate.h"
#include "srv/Codec.h"
#include "srv/Game.h"
#include "srv/GameConfig.h"
#include "srv/HealthProbe.h"
#include "srv/HttpFront.h"
#include "srv/ListenRules.h"
#include "srv/Metrics.h"
#include "srv/Store.h"
#include "srv/TimedStore.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace srv {

namespace {

// Wall-clock seconds, for game time and certificate dates. Durations are measured with
// steady_clock instead, which a clock change cannot disturb.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The answer for what never reached a handler.
std::string RefusalBody(int status) {
    // The tests run from specific to general: what is left after the 5xx test, such as 400, gets
    // the bad-format answer. Route also uses this text for its own 404s.
    if (status == 413 || status == 431) return R"({"code":"10003","message":"请求太大"})";
    if (status == 404 || status == 405) return R"({"code":"10404","message":"接口不存在"})";
    if (status >= 500) return R"({"code":"50000","message":"服务器繁忙，请稍后再试"})";
    return R"({"code":"10003","message":"请求格式错误"})";
}

// The worker count matters only to the PostgreSQL store, and `synchronous` only to the SQLite one.
std::unique_ptr<Store> OpenStore(const ServerSettings& s, int workers) {
    if (IsPostgresAddress(s.dbPath)) return OpenPostgresStore(PostgresOptions{s.dbPath, workers});
    return OpenSqliteStore(SqliteOptions{s.dbPath, s.synchronous});
}

}  // namespace

bool IsPostgresAddress(const std::string& db) { return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0; }

// The listeners' handlers hold a reference or pointer to this object, so it lives on the heap
// behind impl_ and its address stays fixed.
struct Server::Impl {
    ServerSettings settings;
    std::string base;
    std::shared_ptr<const GameConfig> config;
    std::unique_ptr<Store> store;
    std::unique_ptr<Game> game;
    HttpFront front;
    HttpFront metricsFront;  // when the metrics path has a listener of its own
    HttpFront adminFront;    // the operators' console, when an admin key is set
    CallHistory history{4096, 20};
    std::unique_ptr<AdminConsole> console;
    bool metricsOnGame = false;
    Metrics metrics;
    HealthProbe health;
    // Set only once Start has fully succeeded; Stop swaps it back to false, so one caller alone
    // does the teardown.
    std::atomic<bool> running{false};
    int port = -1;

    // `game`: the request came to the game listener, not the metrics one.
    HttpAnswer Serve(const HttpRequest& req, bool game) {
        auto start = std::chrono::steady_clock::now();
        // The counter belongs to the thread and keeps growing, so the call's share is a
        // difference: 1.250 s before and 1.253 s after make 3 ms. This holds because Route runs on
        // this same thread.
        double storeBefore = StoreSecondsOnThisThread();
        std::string label;
        HttpAnswer answer = Route(req, label, game);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double storeSeconds = StoreSecondsOnThisThread() - storeBefore;
        // Only a JSON answer has a code to read; the metrics text is recorded with an empty one.
        std::string code = answer.contentType.rfind("application/json", 0) == 0 ? AnswerCode(answer.body) : "";
        metrics.Record(label, answer.status, code, seconds, storeSeconds);
        // A failed write is recognised by the code in the finished answer, so a handler that
        // reports one differently would go uncounted here and unseen by the health probe.
        if (code == kWriteFailedCode) {
            metrics.RecordWriteFailure();
            health.NoteWriteFailure();
        }
        if (settings.accessLog) {
            // The path only: the query carries the token.
            char times[64];
            std::snprintf(times, sizeof times, "%.2fms store %.2fms", seconds * 1000, storeSeconds * 1000);
            rt::LogInfo(rt::Cat("access: ", req.remoteAddress, " ", req.method, " /", label, " ", answer.status,
                                " code=", code.empty() ? "-" : code, " ", answer.body.size(), "B ", times));
        }
        return answer;
    }

    HttpAnswer ServeAdmin(const HttpRequest& req) {
        auto start = std::chrono::steady_clock::now();
        HttpAnswer answer = console->Handle(req, NowSeconds());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Console calls share one label, with no answer code, and their store time is recorded as
        // 0 because it is not measured here.
        metrics.Record("admin", answer.status, "", seconds, 0);
        if (settings.accessLog) {
            size_t q = req.target.find('?');
            // Without a '?', q is npos and the minimum is 96; with one, the cut falls before the
            // query if that is sooner. "/a?k=1" is logged as "/a".
            rt::LogInfo(rt::Cat("access: ", req.remoteAddress, " ", req.method, " ", req.target.substr(0, std::min(q, size_t{96})),
                                " ", answer.status, " (console)"));
        }
        return answer;
    }

    // Starts the console when it is on and has keys; "" or why it cannot.
    std::string StartConsole(std::string& where) {
        where = "off";
        // Tested before the keys are read, so with the console off a bad key setting does not stop
        // the server from starting.
        if (settings.adminListen == "off") return "";
        std::vector<AdminKey> keys;
        std::string why;
        if (!LoadAdminKeys(settings, keys, &why)) return why;
        // Having no key is not an error: the empty result lets Start carry on, with the console's
        // listener never opened.
        if (keys.empty()) {
            where = "off (no admin key)";
            return "";
        }
        HttpFrontOptions o;
        if (!ParseListenAddress(settings.adminListen, o.host, o.port)) return "bad --admin-listen address";
        if (!IsLoopbackHost(o.host))
            rt::LogWarn("server: the console listens off the loopback address on " + settings.adminListen +
                        (settings.tlsCert.empty() ? " without TLS: keys and sessions cross the network in the clear" : ""));
        o.tlsCert = settings.tlsCert;
        o.tlsKey = settings.tlsKey;
        o.workers = 2;  // stretching a key takes milliseconds: not on the I/O thread
        o.maxConnections = 128;
        o.maxConnectionsPerAddress = 32;
        o.maxSilentConnections = 32;
        // Counted now because the keys are moved into the console below, after which the vector's
        // size says nothing.
        size_t keyCount = keys.size();
        // The console must exist before its listener starts, since ServeAdmin uses the pointer
        // without a test.
        console = std::make_unique<AdminConsole>(*config, settings, *store, metrics, &history, std::move(keys));
        game->KeepHistory(&history);
        int port = adminFront.Start(o, [this](const HttpRequest& req) { return ServeAdmin(req); }, RefusalBody, &why);
        // The console is left in place on failure; Start sees the non-empty reason and clears it
        // away.
        if (port <= 0) return "console listener: " + why;
        where = rt::Cat("on ", o.host, ":", port, " (", keyCount, keyCount == 1 ? " key)" : " keys)");
        return "";
    }

    // Inside Impl this name hides the type srv::Reply, hence the qualified parameter.
    HttpAnswer Reply(const srv::Reply& r) { return HttpAnswer{r.status, r.body}; }

    // Tries the operators' paths first, then the platform's, then the game's, each with its own
    // admission check. `label` becomes the metrics name of the call.
    HttpAnswer Route(const HttpRequest& req, std::string& label, bool gameListener) {
        // The label changes only once a path is recognised, so made-up addresses are counted
        // together as "other" instead of each adding a name to the metrics.
        label = "other";
        size_t q = req.target.find('?');
        std::string path = CollapseSlashes(q == std::string::npos ? req.target : req.target.substr(0, q));
        bool operatorPath = req.method == "GET" && (path == "/health" || path == "/metrics");
        if (!gameListener && !operatorPath) return HttpAnswer{404, RefusalBody(404)};
        // /health answers on both listeners, /metrics on the game's only if metricsOnGame is set.
        // Otherwise a GET /metrics there falls through to the POST test below and gets a 404.
        if (operatorPath && (path == "/health" || !gameListener || metricsOnGame)) {
            label = path.substr(1);
            if (path == "/metrics") return HttpAnswer{200, metrics.Text(front.OpenConnections()), "text/plain; version=0.0.4"};
            return health.Answer(*store, metrics);
        }
        // `base` ends in '/', so what remains has no leading slash: with base "/api/",
        // "/api/config/table" becomes "config/table".
        if (req.method != "POST" || path.rfind(base, 0) != 0) return HttpAnswer{404, RefusalBody(404)};
        path = path.substr(base.size());
        int64_t now = NowSeconds();

        // These calls skip the sKey test and DecodeParams: they are admitted by the appid header,
        // and their body is handed over raw.
        if (game->IsSdkPath(path)) {
            label = path;
            // The platform service knows its callers by app id only.
            if (!ConstantTimeEquals(req.Header("appid"), settings.sdkAppId)) return Reply(Refuse("10002", "应用标识错误", 403));
            return Reply(game->HandleSdk(path, req.body, req.remoteAddress, now));
        }
        // The path is tested before the key, so an unknown path is a 404 whatever the key, and a
        // wrong key on a known path is counted under that path's label.
        if (!game->Knows(path)) return Reply(Refuse("10404", "接口不存在", 404));
        label = path;
        if (!ConstantTimeEquals(req.Header("sKey"), settings.accessKey)) return Reply(Refuse("10002", "访问密钥错误"));
        // Parameters travel in the body; the address is only a fallback.
        std::string text = req.body.empty() ? (q == std::string::npos ? "" : req.target.substr(q + 1)) : req.body;
        DecodeResult decoded = DecodeParams(text, path == "config/table", static_cast<size_t>(settings.maxParams));
        // The parameters are unset when decoding fails, so this return must come before they are
        // dereferenced below.
        if (!decoded.params) return Reply(Refuse("10003", "请求格式错误：" + decoded.error, 400));
        return Reply(game->Handle(path, *decoded.params, req.remoteAddress, now));
    }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}
Server::~Server() { Stop(); }

// Refusals that need no resources come first, so those returns have nothing to undo. Once the game
// listener is being started, failures go through `fail`.
int Server::Start(const ServerSettings& settings, std::string* error) {
    if (impl_->running) {
        if (error) *error = "already running";
        return -1;
    }
    Impl& m = *impl_;
    m.settings = settings;
    m.base = CollapseSlashes(settings.basePath);
    // Route relies on the closing slash: "/api" becomes "/api/", so "/apix/..." does not match the
    // prefix. An empty base becomes "/".
    if (m.base.empty() || m.base.back() != '/') m.base += '/';
    std::string why = ListenRefusal(settings);
    // Skipped when the listen rules already refused, so the first reason is the one reported.
    if (why.empty() && !settings.tlsCert.empty()) {
        std::string warning;
        why = CheckCertificateDates(settings.tlsCert, NowSeconds(), &warning);
        if (!warning.empty()) rt::LogWarn("server: " + warning);
    }
    if (!why.empty()) {
        if (error) *error = why;
        return -1;
    }
    for (const auto& w : ListenWarnings(settings)) rt::LogWarn("server: " + w);
    m.config = GameConfig::Load(settings.configDir, &why);
    if (!m.config) {
        if (error) *error = "configuration document refused: " + why;
        return -1;
    }
    int cores = UsableCores();
    // Used both for the store's options and for the listener's threads: unset on 8 usable cores
    // gives 8.
    int workers = settings.threads > 0 ? settings.threads : cores;
    try {
        m.store = MakeTimedStore(OpenStore(settings, workers));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return -1;
    }
    // Built from the copy in m.settings, which outlives this call; the caller's struct may not.
    m.game = std::make_unique<Game>(m.config, m.settings, *m.store);

    HttpFrontOptions o;
    o.host = settings.host;
    o.port = settings.port;
    o.tlsCert = settings.tlsCert;
    o.tlsKey = settings.tlsKey;
    if (IsPostgresAddress(settings.dbPath)) {
        // Calls wait on the network: a pool keeps them off the I/O threads,
        // one of which keeps up with several workers (it only parses and copies).
        o.workers = workers;
        // One I/O thread for four cores, kept within 1 to 4: 2 cores give 1, 8 give 2, 32 give 4.
        o.ioThreads = settings.ioThreads > 0 ? settings.ioThreads : std::clamp(cores / 4, 1, 4);
    } else {
        // A local store answers in microseconds: each call runs on the I/O
        // thread that read it, which saves two hand-offs between threads.
        o.workers = 0;
        o.ioThreads = settings.ioThreads > 0 ? settings.ioThreads : workers;
    }
    o.maxBodyBytes = settings.maxBodyBytes;
    o.maxHeaderBytes = settings.maxHeaderBytes;
    o.headerTimeoutMs = settings.headerTimeoutMs;
    o.idleTimeoutMs = settings.idleTimeoutMs;
    o.maxConnectionsPerAddress = settings.maxConnectionsPerIp;
    o.maxConnections = settings.maxConnections;
    o.maxSilentConnections = settings.maxSilentConnections;
    // The listener stops before the game and the store are freed, because its handler uses both.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        m.front.Stop();
        m.game.reset();
        m.store.reset();
        return -1;
    };
    // Calls may be served from here on, before Start returns, so the game and the store have to be
    // ready by now.
    int port = m.front.Start(o, [&m](const HttpRequest& req) { return m.Serve(req, true); }, RefusalBody, &why);
    if (port <= 0) return fail(why);
    MetricsPlacement placed = PlaceMetrics(settings);
    m.metricsOnGame = placed.where == MetricsPlacement::Where::GameListener;
    std::string metricsWhere = m.metricsOnGame ? "on the game listener" : "off (give --metrics-listen ADDR:PORT)";
    if (placed.where == MetricsPlacement::Where::OwnListener) {
        // An operator's scraper, not players: small limits, one thread.
        HttpFrontOptions mo;
        mo.host = placed.host;
        mo.port = placed.port;
        mo.maxConnections = 64;
        mo.maxConnectionsPerAddress = 16;
        mo.maxSilentConnections = 16;
        mo.maxBodyBytes = 1024;
        int mport = m.metricsFront.Start(mo, [&m](const HttpRequest& req) { return m.Serve(req, false); }, RefusalBody, &why);
        if (mport <= 0) return fail("metrics listener: " + why);
        metricsWhere = "on " + placed.host + ":" + std::to_string(mport);
    }
    std::string consoleWhere;
    // StartConsole can fail with the console already built, so its listener is stopped before the
    // console is freed, and only then does `fail` release the rest.
    if (why = m.StartConsole(consoleWhere); !why.empty()) {
        m.metricsFront.Stop();
        m.adminFront.Stop();
        m.console.reset();
        return fail(why);
    }
    m.port = port;
    // Set last: after a failed Start it is still false, and Stop, also when run by the destructor,
    // finds nothing to do.
    m.running = true;
    // With no worker pool, o.workers is 0 and the I/O thread count is printed as the number
    // handling calls.
    rt::LogInfo(rt::Cat("server: listening on ", settings.host, ":", port, settings.tlsCert.empty() ? "" : " (TLS)", ", ",
                        o.workers > 0 ? o.workers : o.ioThreads, o.workers > 0 ? " workers, " : " threads handling calls as they read them, ",
                        o.ioThreads, " I/O threads, store ",
                        IsPostgresAddress(settings.dbPath) ? "postgresql" : "sqlite", ", configuration ",
                        m.config->Version(), "; metrics ", metricsWhere));
    // A line of its own: tools read the game's port from the line above.
    rt::LogInfo("server: console " + consoleWhere);
    return port;
}

void Server::Stop() {
    Impl& m = *impl_;
    // The exchange lets the first caller through; a second one returns at once, possibly while the
    // first is still closing things.
    if (!m.running.exchange(false)) return;
    // The listeners stop before what their handlers use is freed. Leaving this to member
    // destruction would free the console before its listener, as it is declared later.
    m.front.Stop();
    m.metricsFront.Stop();
    m.adminFront.Stop();
    m.console.reset();
    m.game.reset();
    m.store.reset();
    m.port = -1;
}

bool Server::Running() const { return impl_->running; }
int Server::Port() const { return impl_->port; }
// Stop keeps the configuration, so after it this still names the last document loaded; it is empty
// only if none has been.
std::string Server::ConfigVersion() const { return impl_->config ? impl_->config->Version() : std::string(); }
std::string Server::MetricsText() const { return impl_->metrics.Text(impl_->front.OpenConnections()); }
int Server::MetricsPort() const { return impl_->metricsFront.Port(); }
int Server::AdminPort() const { return impl_->adminFront.Port(); }

// Gathers a line for each part that passes; a later failure returns those lines followed by its
// reason. Warnings are added to the report but do not make the result false.
bool Server::Check(const ServerSettings& settings, std::string* report) {
    std::string out, why;
    auto config = GameConfig::Load(settings.configDir, &why);
    if (!config) {
        if (report) *report = "configuration document refused: " + why;
        return false;
    }
    out += "configuration document " + settings.configDir + ": ok, version " + config->Version() + "\n";
    if (!IsPostgresAddress(settings.dbPath) && !std::filesystem::exists(settings.dbPath)) {
        // Checking must not leave a new file behind; starting will create it.
        std::error_code ec;
        // A bare name such as "arena-server.db" has an empty parent path, so it is made absolute
        // first to get a folder that can be tested.
        auto dir = std::filesystem::absolute(settings.dbPath, ec).parent_path();
        if (!std::filesystem::is_directory(dir, ec)) {
            if (report) *report = out + "database " + settings.dbPath + ": its folder does not exist";
            return false;
        }
        out += "database " + settings.dbPath + ": not there yet, will be created at start\n";
    } else {
        // Reads only; a database the server could not write is refused here,
        // not found out by the first player's call.
        std::string found;
        try {
            // Both checks return a description for the report and signal an unusable database by
            // throwing, which is caught below. One worker is enough here.
            found = IsPostgresAddress(settings.dbPath) ? CheckPostgresStore(PostgresOptions{settings.dbPath, 1})
                                                       : CheckSqliteStore(SqliteOptions{settings.dbPath, settings.synchronous});
        } catch (const std::exception& e) {
            if (report) *report = out + "database refused: " + e.what();
            return false;
        }
        // A PostgreSQL connection address can contain a password, so this line prints only the
        // kind of database.
        out += std::string("database ") + (IsPostgresAddress(settings.dbPath) ? "(postgresql)" : settings.dbPath) + ": ok, " +
               found + "\n";
    }
    if (!settings.tlsCert.empty()) {
        if (!CheckTlsFiles(settings.tlsCert, settings.tlsKey)) {
            if (report) *report = out + "cannot load the TLS certificate or key";
            return false;
        }
        std::string warning, until;
        why = CheckCertificateDates(settings.tlsCert, NowSeconds(), &warning, &until);
        if (!why.empty()) {
            if (report) *report = out + why;
            return false;
        }
        out += "TLS certificate and key: ok, valid until " + until + "\n";
        if (!warning.empty()) out += "warning: " + warning + "\n";
    }
    // The same listen rules that Start applies, so a setting refused there is refused here too.
    if (why = ListenRefusal(settings); !why.empty()) {
        if (report) *report = out + why;
        return false;
    }
    for (const auto& w : ListenWarnings(settings)) out += "warning: " + w + "\n";
    std::vector<AdminKey> keys;
    if (!LoadAdminKeys(settings, keys, &why)) {
        if (report) *report = out + why;
        return false;
    }
    // The || binds before the ?:, so "off" or an empty key list each give the first text.
    out += settings.adminListen == "off" || keys.empty() ? std::string("console: off\n")
                                                          : rt::Cat("console: on ", settings.adminListen, ", ", keys.size(), " admin keys\n");
    if (report) *report = out;
    return true;
}

}  // namespace srv
