#pragma once
// The bundled game backend. The game links this library and starts it
// in-process for its embedded default; arena-server runs it standalone.
//
//   srv::ServerSettings s;
//   s.dbPath = dataDir + "/server.db";
//   s.configDir = contentDir + "/config";
//   srv::Server server;
//   std::string error;
//   int port = server.Start(s, &error);   // -1 on failure, `error` says why
//   ... base address "http://127.0.0.1:" + port + "/" ...
//   server.Stop();                         // also done by the destructor

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace srv {

// The access key the bundled client sends by default ("sKey" header). It only
// tells our app's calls apart; the login token is the real authorisation.
inline constexpr const char* kDefaultAccessKey = "ArenaDevKey01";
inline constexpr const char* kDefaultSdkAppId = "android_brax_official";

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    // A file path (SQLite), or a "postgresql://" connection address.
    std::string dbPath = "arena-server.db";
    std::string configDir;  // holds config.json and app_setting.json
    std::string accessKey = kDefaultAccessKey;
    std::string sdkAppId = kDefaultSdkAppId;
    std::string tlsCert, tlsKey;  // both set: HTTPS
    std::string basePath = "/";   // prefix of every path, e.g. "/api/"
    int threads = 0;    // threads handling calls (with SQLite, the I/O threads); 0 (unset): one per usable core
    int ioThreads = 0;  // threads multiplexing the connections; 0: a few by cores (PostgreSQL), `threads` (SQLite)
    size_t maxBodyBytes = 16 * 1024;
    size_t maxHeaderBytes = 8 * 1024;
    int headerTimeoutMs = 5000;  // a request head must arrive within this
    int idleTimeoutMs = 60000;   // a connection with no request closes after this
    int maxConnectionsPerIp = 256;
    int maxConnections = 20000;
    int maxSilentConnections = 1000;  // connected without sending a byte yet
    int maxParams = 32;               // parameters one call may carry (a game call has under 20)
    // Where GET /metrics is served: "" (on the game listener when that is
    // loopback, else off), "off", or "HOST:PORT" of its own listener.
    std::string metricsListen;
    bool allowDefaultKey = false;  // serve kDefaultAccessKey off the loopback address
    // The operators' console: "HOST:PORT" of its own listener, or "off". It
    // serves only when an admin key is given, as "NAME=HASH" entries
    // (srv/AdminKeys.h) in `adminKeys` or one a line in `adminKeysFile`.
    std::string adminListen = "127.0.0.1:8081";
    std::string adminKeys, adminKeysFile;
    bool accessLog = false;  // one line per call (never a token or a body)
    std::string synchronous = "normal";  // "full": fsync every commit

    int64_t tokenTtlSeconds = 7 * 24 * 3600;
    int dayUtcOffsetMinutes = 8 * 60;  // the server's day starts at local midnight here
    int64_t startMoney = 0, startDiamond = 0;
    int64_t collectExpirySeconds = 24 * 3600;
    int64_t discardExpirySeconds = 24 * 3600;
    int64_t doubleExpirySeconds = 3600;
    int64_t creditExpirySeconds = 600;
    int boxVideoPerDay = 10;
    int mallRefreshPerDay = 5;
    int mallOfferSize = 6;
    // Shelf (mall_id) of the fragment offer; 0: every product but 1, 2, 3 and shelf 3.
    int mallOfferShelf = 0;
    int rankCap = 100;
    int loginsPerMinutePerIp = 0;   // 0: unlimited
    int accountsPerHourPerIp = 0;   // accounts new logins make, per address; 0: unlimited
    // The platform service's anonymous event intake (collect/pushEvents).
    int eventsPerMinutePerIp = 600;     // events (a platform login counts one)
    int eventsPerMinutePerDevice = 60;  // events per "uuid"
    int eventsPerBatch = 20;            // events one request may carry
    int eventBatchBytes = 8192;         // one request's body
    int eventBytes = 600;               // one event's text in the body
    int eventKeepDays = 30;             // older events are dropped
    int eventKeepPerDevice = 1000;      // beyond a device's newest ones, dropped
    // Achievement kind (the table's type) -> what it counts: "wins", "kills",
    // "matches", "props", "signs", "boxes", "lotteries" add up; "skins",
    // "heroes" and "level" report the current value. The default follows the
    // shipped document's kinds 1..5.
    std::map<int, std::string> achievementEvents = {
        {1, "wins"}, {2, "kills"}, {3, "matches"}, {4, "props"}, {5, "skins"},
        {6, "signs"}, {7, "boxes"}, {8, "lotteries"}, {9, "heroes"}, {10, "level"}};
};

// What `--db` names: a SQLite file, or a PostgreSQL server.
bool IsPostgresAddress(const std::string& db);

// Reads settings: defaults, then a JSON settings file (--settings FILE or
// ARENA_SERVER_SETTINGS), then ARENA_SERVER_* environment variables, then
// flags. Returns false with `error` on a bad value or unknown flag.
bool LoadSettings(int argc, char** argv, ServerSettings& settings, std::string* error, bool* helpAsked = nullptr);
const char* SettingsUsage();

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database, loads the document and starts listening. Returns
    // the bound port, or -1 with `error` filled.
    int Start(const ServerSettings& settings, std::string* error = nullptr);
    // Stops accepting, lets the calls in flight finish and answer, then
    // closes the store. Safe to call twice.
    void Stop();
    bool Running() const;
    int Port() const;
    // Version of the document being served.
    std::string ConfigVersion() const;
    // The metrics text the metrics path serves.
    std::string MetricsText() const;
    // The metrics listener's port when it has its own, else -1.
    int MetricsPort() const;
    // The console's port, -1 when it is off.
    int AdminPort() const;

    // Validates the settings' document and database without serving:
    // true when both are usable; `report` says what was checked or what failed.
    static bool Check(const ServerSettings& settings, std::string* report);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace srv
