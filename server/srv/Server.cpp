#include "srv/Server.h"

#include "platform/core/Log.h"
#include "srv/Codec.h"
#include "srv/Game.h"
#include "srv/GameConfig.h"
#include "srv/Store.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace srv {

namespace {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json; charset=utf-8");
}

// The query text of the raw request target, exactly as sent (no decoding).
std::string RawQuery(const httplib::Request& req) {
    size_t q = req.target.find('?');
    return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

std::string RawPath(const httplib::Request& req) {
    size_t q = req.target.find('?');
    return q == std::string::npos ? req.target : req.target.substr(0, q);
}

}  // namespace

struct Server::Impl {
    ServerSettings settings;
    std::shared_ptr<const GameConfig> config;
    std::unique_ptr<Store> store;
    std::unique_ptr<Game> game;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<bool> running{false};
    int port = -1;

    void Route(const httplib::Request& req, httplib::Response& res) {
        std::string path = CollapseSlashes(RawPath(req));
        std::string base = CollapseSlashes(settings.basePath);
        if (base.back() != '/') base += '/';
        if (path.rfind(base, 0) != 0) {
            Send(res, Refuse("10404", "接口不存在", 404));
            return;
        }
        path = path.substr(base.size());
        int64_t now = NowSeconds();

        if (game->IsSdkPath(path)) {
            // The platform service knows its callers by app id only.
            if (!ConstantTimeEquals(req.get_header_value("appid"), settings.sdkAppId)) {
                Send(res, Refuse("10002", "应用标识错误", 403));
                return;
            }
            Send(res, game->HandleSdk(path, req.body, now));
            return;
        }
        if (!game->Knows(path)) {
            Send(res, Refuse("10404", "接口不存在", 404));
            return;
        }
        if (!ConstantTimeEquals(req.get_header_value("sKey"), settings.accessKey)) {
            Send(res, Refuse("10002", "访问密钥错误"));
            return;
        }
        // Parameters travel in the body; the address is only a fallback.
        std::string text = req.body.empty() ? RawQuery(req) : req.body;
        DecodeResult decoded = DecodeParams(text, path == "config/table");
        if (!decoded.params) {
            Send(res, Refuse("10003", "请求格式错误：" + decoded.error, 400));
            return;
        }
        Send(res, game->Handle(path, *decoded.params, req.remote_addr, now));
    }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}
Server::~Server() { Stop(); }

int Server::Start(const ServerSettings& settings, std::string* error) {
    if (impl_->running) {
        if (error) *error = "already running";
        return -1;
    }
    Impl& m = *impl_;
    m.settings = settings;
    std::string why;
    m.config = GameConfig::Load(settings.configDir, &why);
    if (!m.config) {
        if (error) *error = "configuration document refused: " + why;
        return -1;
    }
    try {
        m.store = OpenSqliteStore(SqliteOptions{settings.dbPath, settings.synchronous});
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return -1;
    }
    m.game = std::make_unique<Game>(m.config, m.settings, *m.store);

    if (!settings.tlsCert.empty() || !settings.tlsKey.empty()) {
        auto ssl = std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
        if (!ssl->is_valid()) {
            if (error) *error = "cannot load the TLS certificate or key";
            return -1;
        }
        m.http = std::move(ssl);
    } else {
        m.http = std::make_unique<httplib::Server>();
    }
    httplib::Server& http = *m.http;
    int threads = std::max(1, settings.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_payload_max_length(settings.maxBodyBytes);
    http.set_keep_alive_max_count(1000);
    // Answers go out in two writes (head, body); without this each call waits
    // out the peer's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->Route(req, res); });
    // Every answer is a JSON object, also for what never reached a handler.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) {
            res.set_content(R"({"code":"10003","message":"请求太大"})", "application/json; charset=utf-8");
        } else if (res.status == 404 || res.status == 405) {
            res.set_content(R"({"code":"10404","message":"接口不存在"})", "application/json; charset=utf-8");
        } else {
            res.set_content(R"({"code":"10003","message":"请求格式错误"})", "application/json; charset=utf-8");
        }
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"code":"50000","message":"服务器繁忙，请稍后再试"})", "application/json; charset=utf-8");
    });

    int port = settings.port == 0 ? http.bind_to_any_port(settings.host) : (http.bind_to_port(settings.host, settings.port) ? settings.port : -1);
    if (port <= 0) {
        if (error) *error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
        m.http.reset();
        return -1;
    }
    m.port = port;
    m.running = true;
    m.thread = std::thread([&http] { http.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it here.
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt::LogInfo(rt::Cat("server: listening on ", settings.host, ":", port, settings.tlsCert.empty() ? "" : " (TLS)",
                        ", configuration ", m.config->Version()));
    return port;
}

void Server::Stop() {
    Impl& m = *impl_;
    if (!m.running.exchange(false)) return;
    m.http->stop();
    if (m.thread.joinable()) m.thread.join();
    m.http.reset();
    m.game.reset();
    m.store.reset();
    m.port = -1;
}

bool Server::Running() const { return impl_->running; }
int Server::Port() const { return impl_->port; }
std::string Server::ConfigVersion() const { return impl_->config ? impl_->config->Version() : std::string(); }

}  // namespace srv
