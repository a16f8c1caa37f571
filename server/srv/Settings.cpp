/*
 * Fills ServerSettings from a JSON settings file, then from environment variables, then from the
 * command line, with each later source overwriting the earlier ones. A single table gives every
 * setting its flag, variable and file key, plus a setter that parses, checks and stores the text,
 * so the three sources obey the same rules. Setters write straight into the caller's struct and
 * some store a value before they refuse it, so after a failed load the struct holds a partial mix
 * and must not be used. The certificate and key are compared only at the end, once the sources
 * have been merged.
 */
#include "srv/Codec.h"
#include "srv/ListenRules.h"
#include "srv/Server.h"

#include "platform/core/Json.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace srv {

namespace {

// One setting: its flag, environment variable and settings-file key.
struct Option {
    const char* flag;
    const char* env;
    const char* key;
    // Returns false for text it refuses. It may already have stored that text by then, so a false
    // result has to end the load.
    std::function<bool(ServerSettings&, const std::string&)> set;
    // Only the command line looks at this. The file and the environment have to spell the value
    // out, and so does --access-log, which takes on|off but is not marked as a switch.
    bool isSwitch = false;  // on|off; the flag alone means on
};

// Decides whether the word after a bare switch belongs to it. It has to accept the same six words
// as SetSwitch: a word missing here would be left in the arguments and be reported as an unknown
// flag.
bool IsSwitchValue(const std::string& v) { return v == "on" || v == "off" || v == "true" || v == "false" || v == "1" || v == "0"; }

// The bounds keep the cast to int from losing anything. Narrower limits are tested by the table's
// setters after the value is stored: --threads 2000 passes here, lands in s.threads and is then
// refused for being above 1024.
bool SetInt(int& out, const std::string& v) {
    auto n = ParseInt(v);
    if (!n || *n < -1000000 || *n > 100000000) return false;
    out = static_cast<int>(*n);
    return true;
}
// Both ends are allowed and the test comes before the write, so a refused value leaves the setting
// as it was. With 1 to 100, the text 100 is stored and 101 is not.
bool SetRange(int& out, const std::string& v, int lo, int hi) {
    auto n = ParseInt(v);
    if (!n || *n < lo || *n > hi) return false;
    out = static_cast<int>(*n);
    return true;
}
// Sets no limits of its own, so callers add theirs. The token lifetime, for one, must be above
// 3600, which makes 3600 itself a bad value.
bool SetInt64(int64_t& out, const std::string& v) {
    auto n = ParseInt(v);
    if (!n) return false;
    out = *n;
    return true;
}

bool SetListen(ServerSettings& s, const std::string& v) { return ParseListenAddress(v, s.host, s.port); }

// An unknown word such as "yes" also writes false to out, but the result is false too, so the
// caller reports it instead of running with the switch off.
bool SetSwitch(bool& out, const std::string& v) {
    out = v == "on" || v == "true" || v == "1";
    return out || v == "off" || v == "false" || v == "0";
}

// Built on the first call and kept until the program ends, so the pointers LoadSettings takes into
// it stay valid. Lookups run through the whole table and keep the last match, so flags, variables
// and keys must each be unique.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--listen", "ARENA_SERVER_LISTEN", "listen", SetListen},
        {"--db", "ARENA_SERVER_DB", "db", [](ServerSettings& s, const std::string& v) { s.dbPath = v; return !v.empty(); }},
        {"--config", "ARENA_SERVER_CONFIG", "config", [](ServerSettings& s, const std::string& v) { s.configDir = v; return !v.empty(); }},
        {"--access-key", "ARENA_SERVER_ACCESS_KEY", "access_key", [](ServerSettings& s, const std::string& v) { s.accessKey = v; return !v.empty(); }},
        {"--sdk-appid", "ARENA_SERVER_SDK_APPID", "sdk_appid", [](ServerSettings& s, const std::string& v) { s.sdkAppId = v; return !v.empty(); }},
        {"--tls-cert", "ARENA_SERVER_TLS_CERT", "tls_cert", [](ServerSettings& s, const std::string& v) { s.tlsCert = v; return true; }},
        {"--tls-key", "ARENA_SERVER_TLS_KEY", "tls_key", [](ServerSettings& s, const std::string& v) { s.tlsKey = v; return true; }},
        {"--base-path", "ARENA_SERVER_BASE_PATH", "base_path", [](ServerSettings& s, const std::string& v) { s.basePath = v; return true; }},
        {"--threads", "ARENA_SERVER_THREADS", "threads", [](ServerSettings& s, const std::string& v) { return SetInt(s.threads, v) && s.threads >= 1 && s.threads <= 1024; }},
        {"--io-threads", "ARENA_SERVER_IO_THREADS", "io_threads", [](ServerSettings& s, const std::string& v) { return SetInt(s.ioThreads, v) && s.ioThreads >= 0 && s.ioThreads <= 64; }},
        {"--header-timeout-ms", "ARENA_SERVER_HEADER_TIMEOUT_MS", "header_timeout_ms", [](ServerSettings& s, const std::string& v) { return SetInt(s.headerTimeoutMs, v) && s.headerTimeoutMs >= 100; }},
        {"--idle-timeout-ms", "ARENA_SERVER_IDLE_TIMEOUT_MS", "idle_timeout_ms", [](ServerSettings& s, const std::string& v) { return SetInt(s.idleTimeoutMs, v) && s.idleTimeoutMs >= 100; }},
        {"--max-connections-per-ip", "ARENA_SERVER_MAX_CONNECTIONS_PER_IP", "max_connections_per_ip", [](ServerSettings& s, const std::string& v) { return SetInt(s.maxConnectionsPerIp, v) && s.maxConnectionsPerIp >= 1; }},
        {"--max-connections", "ARENA_SERVER_MAX_CONNECTIONS", "max_connections", [](ServerSettings& s, const std::string& v) { return SetInt(s.maxConnections, v) && s.maxConnections >= 1; }},
        {"--access-log", "ARENA_SERVER_ACCESS_LOG", "access_log", [](ServerSettings& s, const std::string& v) { return SetSwitch(s.accessLog, v); }},
        {"--max-silent-connections", "ARENA_SERVER_MAX_SILENT_CONNECTIONS", "max_silent_connections", [](ServerSettings& s, const std::string& v) { return SetInt(s.maxSilentConnections, v) && s.maxSilentConnections >= 1; }},
        {"--max-params", "ARENA_SERVER_MAX_PARAMS", "max_params", [](ServerSettings& s, const std::string& v) { return SetInt(s.maxParams, v) && s.maxParams >= 20 && s.maxParams <= 1000; }},
        {"--metrics-listen", "ARENA_SERVER_METRICS_LISTEN", "metrics_listen", [](ServerSettings& s, const std::string& v) {
             // The parsed host and port are thrown away: parsing here only proves the address is
             // well formed, so that a typing error stops the load. The setting keeps the whole
             // text, and "off" passes without being parsed.
             std::string host;
             int port = 0;
             s.metricsListen = v;
             return v == "off" || ParseListenAddress(v, host, port);
         }},
        {"--allow-default-key", "ARENA_SERVER_ALLOW_DEFAULT_KEY", "allow_default_key", [](ServerSettings& s, const std::string& v) { return SetSwitch(s.allowDefaultKey, v); }, true},
        {"--admin-listen", "ARENA_SERVER_ADMIN_LISTEN", "admin_listen", [](ServerSettings& s, const std::string& v) {
             // Checked as for the metrics address: the locals only receive the trial parse, and
             // the text itself is what gets stored.
             std::string host;
             int port = 0;
             s.adminListen = v;
             return v == "off" || ParseListenAddress(v, host, port);
         }},
        {"--admin-keys", "ARENA_SERVER_ADMIN_KEYS", "admin_keys", [](ServerSettings& s, const std::string& v) { s.adminKeys = v; return true; }},
        {"--admin-keys-file", "ARENA_SERVER_ADMIN_KEYS_FILE", "admin_keys_file", [](ServerSettings& s, const std::string& v) { s.adminKeysFile = v; return true; }},
        {"--sync", "ARENA_SERVER_SYNC", "synchronous", [](ServerSettings& s, const std::string& v) { s.synchronous = v; return v == "normal" || v == "full"; }},
        {"--day-utc-offset", "ARENA_SERVER_DAY_UTC_OFFSET", "day_utc_offset_minutes", [](ServerSettings& s, const std::string& v) { return SetInt(s.dayUtcOffsetMinutes, v); }},
        {"--token-ttl", "ARENA_SERVER_TOKEN_TTL", "token_ttl_seconds", [](ServerSettings& s, const std::string& v) { return SetInt64(s.tokenTtlSeconds, v) && s.tokenTtlSeconds > 3600; }},
        {"--start-money", "ARENA_SERVER_START_MONEY", "start_money", [](ServerSettings& s, const std::string& v) { return SetInt64(s.startMoney, v) && s.startMoney >= 0; }},
        {"--start-diamond", "ARENA_SERVER_START_DIAMOND", "start_diamond", [](ServerSettings& s, const std::string& v) { return SetInt64(s.startDiamond, v) && s.startDiamond >= 0; }},
        {"--box-video-per-day", "ARENA_SERVER_BOX_VIDEO_PER_DAY", "box_video_per_day", [](ServerSettings& s, const std::string& v) { return SetInt(s.boxVideoPerDay, v); }},
        {"--mall-refresh-per-day", "ARENA_SERVER_MALL_REFRESH_PER_DAY", "mall_refresh_per_day", [](ServerSettings& s, const std::string& v) { return SetInt(s.mallRefreshPerDay, v); }},
        {"--mall-offer-size", "ARENA_SERVER_MALL_OFFER_SIZE", "mall_offer_size", [](ServerSettings& s, const std::string& v) { return SetInt(s.mallOfferSize, v); }},
        {"--logins-per-minute", "ARENA_SERVER_LOGINS_PER_MINUTE", "logins_per_minute_per_ip", [](ServerSettings& s, const std::string& v) { return SetInt(s.loginsPerMinutePerIp, v); }},
        {"--accounts-per-hour", "ARENA_SERVER_ACCOUNTS_PER_HOUR", "accounts_per_hour_per_ip", [](ServerSettings& s, const std::string& v) { return SetRange(s.accountsPerHourPerIp, v, 0, 1000000); }},
        {"--events-per-minute", "ARENA_SERVER_EVENTS_PER_MINUTE", "events_per_minute_per_ip", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventsPerMinutePerIp, v, 1, 1000000); }},
        {"--events-per-minute-per-device", "ARENA_SERVER_EVENTS_PER_MINUTE_PER_DEVICE", "events_per_minute_per_device", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventsPerMinutePerDevice, v, 1, 1000000); }},
        {"--events-per-batch", "ARENA_SERVER_EVENTS_PER_BATCH", "events_per_batch", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventsPerBatch, v, 1, 100); }},
        {"--event-batch-bytes", "ARENA_SERVER_EVENT_BATCH_BYTES", "event_batch_bytes", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventBatchBytes, v, 256, 16 * 1024); }},
        {"--event-bytes", "ARENA_SERVER_EVENT_BYTES", "event_bytes", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventBytes, v, 64, 4096); }},
        {"--event-keep-days", "ARENA_SERVER_EVENT_KEEP_DAYS", "event_keep_days", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventKeepDays, v, 1, 3650); }},
        {"--event-keep-per-device", "ARENA_SERVER_EVENT_KEEP_PER_DEVICE", "event_keep_per_device", [](ServerSettings& s, const std::string& v) { return SetRange(s.eventKeepPerDevice, v, 10, 1000000); }},
    };
    return options;
}

// origin is the name the operator used, so the message points at the right source: "threads" for
// the file, ARENA_SERVER_THREADS for the environment, --threads for the command line.
bool Apply(ServerSettings& s, const Option& o, const std::string& value, const std::string& origin, std::string* error) {
    if (o.set(s, value)) return true;
    // The value itself is not echoed: it may be the access key.
    if (error) *error = "bad value for " + origin;
    return false;
}

}  // namespace

// Written by hand and not built from Options(), so a new row there needs a line here as well.
// --check and --hash-admin-key have no row in the table: LoadSettings answers "unknown flag" if
// they are still among its arguments.
const char* SettingsUsage() {
    return "arena-server [--settings FILE] [--listen ADDR:PORT] [--db PATH] [--config DIR]\n"
           "             [--access-key KEY] [--tls-cert FILE --tls-key FILE] [--base-path /PREFIX/]\n"
           "             [--threads N] [--sync normal|full] [--day-utc-offset MINUTES]\n"
           "             [--token-ttl SECONDS] [--start-money N] [--start-diamond N]\n"
           "             [--box-video-per-day N] [--mall-refresh-per-day N] [--mall-offer-size N]\n"
           "             [--logins-per-minute N] [--accounts-per-hour N] [--sdk-appid ID] [--io-threads N]\n"
           "             [--events-per-minute N] [--events-per-minute-per-device N] [--events-per-batch N]\n"
           "             [--event-batch-bytes N] [--event-bytes N] [--event-keep-days N] [--event-keep-per-device N]\n"
           "             [--header-timeout-ms MS] [--idle-timeout-ms MS] [--max-connections-per-ip N]\n"
           "             [--max-connections N] [--access-log on|off] [--check]\n"
           "             [--max-silent-connections N] [--max-params N] [--metrics-listen ADDR:PORT|off]\n"
           "             [--allow-default-key] [--admin-listen ADDR:PORT|off] [--admin-keys NAME=HASH,...]\n"
           "             [--admin-keys-file FILE] [--hash-admin-key]\n"
           "--hash-admin-key reads an admin key on standard input and prints its stored form.\n"
           "--db takes a SQLite file path or a postgresql://user@host:port/database address.\n"
           "--check validates the settings, the document and the database, then exits.\n"
           "Each flag also reads from ARENA_SERVER_<NAME> (e.g. ARENA_SERVER_LISTEN) and from\n"
           "the JSON settings file (keys: listen, db, config, access_key, tls_cert, tls_key, ...).\n";
}

// Both error and helpAsked may be null. A true result with *helpAsked set means the parse stopped
// early, so the caller has to look at that before using the settings.
bool LoadSettings(int argc, char** argv, ServerSettings& s, std::string* error, bool* helpAsked) {
    if (helpAsked) *helpAsked = false;
    std::string file;
    // The file's path has to be known before anything is applied, because the file is the weakest
    // source and goes first. A --settings flag beats the variable, and the last such flag wins.
    if (const char* env = std::getenv("ARENA_SERVER_SETTINGS")) file = env;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--settings") file = argv[i + 1];

    // An empty path, whether the variable is unset or set to nothing, means there is no file to
    // read.
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in) {
            if (error) *error = "cannot read settings file " + file;
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::string why;
        auto doc = rt::ParseJsonObject(ss.str(), &why);
        if (!doc) {
            if (error) *error = "settings file " + file + ": " + why;
            return false;
        }
        // A key without a row in the table ends the load, so a misspelt setting is noticed instead
        // of being left at its default.
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            const Option* found = nullptr;
            for (const auto& o : Options())
                if (it.key() == o.key) found = &o;
            if (!found) {
                if (error) *error = "unknown setting " + it.key() + " in " + file;
                return false;
            }
            // The JSON value is turned into text first, so the file goes through the same setters
            // as the flags and variables.
            if (!Apply(s, *found, rt::TextForm(it.value()), it.key(), error)) return false;
        }
    }
    // A variable that is set but empty still counts. An empty ARENA_SERVER_DB is a bad value,
    // while an empty ARENA_SERVER_TLS_CERT clears the certificate named in the file.
    for (const auto& o : Options())
        if (const char* env = std::getenv(o.env))
            if (!Apply(s, o, env, o.env, error)) return false;
    // Arguments are applied from left to right, so the last of a repeated flag wins.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Stops with success at once: later arguments and the certificate check below are not
        // reached.
        if (arg == "--help" || arg == "-h") {
            if (helpAsked) *helpAsked = true;
            return true;
        }
        // The file was read above, so the flag and its path are both stepped over. Otherwise the
        // path would be looked up as a flag.
        if (arg == "--settings") {
            ++i;
            continue;
        }
        std::string value;
        // Splits at the first equals sign only, so --admin-keys=NAME=HASH gives the value
        // NAME=HASH. Without one, eq is npos and substr returns the whole argument as the name.
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        const Option* found = nullptr;
        for (const auto& o : Options())
            if (name == o.flag) found = &o;
        if (!found) {
            if (error) *error = "unknown flag " + name;
            return false;
        }
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (found->isSwitch) {
            // The next word is used up only if it is a switch value. In "--allow-default-key --db
            // x" the switch becomes on and --db is read as the next flag.
            value = i + 1 < argc && IsSwitchValue(argv[i + 1]) ? argv[++i] : "on";
        } else if (i + 1 < argc) {
            // The next word is taken whatever it starts with, so a negative number can follow, as
            // in --day-utc-offset -300.
            value = argv[++i];
        } else {
            if (error) *error = "missing value for " + name;
            return false;
        }
        if (!Apply(s, *found, value, name, error)) return false;
    }
    // True when exactly one of the two is set. Testing after the merge lets the certificate come
    // from the file and the key from the environment.
    if (s.tlsCert.empty() != s.tlsKey.empty()) {
        if (error) *error = "--tls-cert and --tls-key go together";
        return false;
    }
    return true;
}

}  // namespace srv
