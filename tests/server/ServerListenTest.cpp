// What a node's addresses imply: where the metrics path is served, the
// built-in key off the loopback address, the certificate's dates, and the
// warnings --check prints for an exposed listener.

#include "ServerTestSupport.h"
#include "srv/ListenRules.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

#include <sys/wait.h>

using namespace srvtest;

namespace {

// Writes a self-signed certificate valid from now + `fromDays` to now +
// `toDays` (negative: in the past) and its key; false when OpenSSL fails.
bool WriteCertificate(const std::string& dir, long fromDays, long toDays) {
    // Both objects are owned by smart pointers that call OpenSSL's own free functions, so the
    // early returns below release them.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) return false;
    // X.509 versions count from zero, so 2 means version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // A null last argument makes OpenSSL count from the current time. With -30 and -1 days, the
    // certificate began a month ago and ended yesterday.
    X509_time_adj_ex(X509_getm_notBefore(cert.get()), static_cast<int>(fromDays), 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(toDays), 0, nullptr);
    X509_set_pubkey(cert.get(), key.get());
    // This pointer refers to the name inside the certificate, so the entry added below edits the
    // certificate itself. Using the same name as issuer makes it self-issued.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Signing comes last because the signature covers every field set above; a later change would
    // invalidate it.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
    FILE* c = std::fopen((dir + "/cert.pem").c_str(), "w");
    FILE* k = std::fopen((dir + "/key.pem").c_str(), "w");
    // The key is written without a cipher, so a server can load it without a passphrase. The files
    // are closed on success and failure alike.
    bool ok = c && k && PEM_write_X509(c, cert.get()) == 1 &&
              PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    return ok;
}

// The exit value stays -1 when the command could not be run or was ended by a signal, which
// matches neither the 0 nor the 1 the tests expect.
struct CheckRun {
    int exit = -1;
    std::string output;
};
// The command goes through a shell and `args` is inserted as it is, so callers must quote their
// own paths. Standard error is merged into the output, so one search finds a message on either
// stream.
CheckRun RunCheck(const std::string& args) {
    std::string cmd = std::string("'") + ARENA_SERVER_EXE + "' --check --config '" + FixtureConfigDir() + "' " + args + " 2>&1";
    CheckRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) run.output.append(buf, n);
    int rc = pclose(p);
    // pclose returns a wait status, not the exit code, so the code has to be extracted from it.
    run.exit = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

}  // namespace

// Only the two rule functions are exercised here: each row fills a settings object and no server
// is started.
TEST(ServerListenRules, MetricsPlacementAndTheDefaultKeyFollowTheListenAddress) {
    using Where = srv::MetricsPlacement::Where;
    // An empty metricsListen asks for the default placement: with the game on loopback, and off
    // elsewhere. An explicit address gets its own listener unless it is the game's own address.
    struct Case {
        const char* host;
        const char* metricsListen;
        const char* accessKey;
        bool allowDefaultKey;
        Where metrics;
        bool refused;
    } cases[] = {
        {"127.0.0.1", "", srv::kDefaultAccessKey, false, Where::GameListener, false},
        {"::1", "", srv::kDefaultAccessKey, false, Where::GameListener, false},
        {"0.0.0.0", "", "operator-key", false, Where::Off, false},
        {"10.1.2.3", "", "operator-key", false, Where::Off, false},
        {"10.1.2.3", "127.0.0.1:9100", "operator-key", false, Where::OwnListener, false},
        {"127.0.0.1", "off", srv::kDefaultAccessKey, false, Where::Off, false},
        {"127.0.0.1", "127.0.0.1:8080", srv::kDefaultAccessKey, false, Where::GameListener, false},
        {"0.0.0.0", "", srv::kDefaultAccessKey, false, Where::Off, true},
        {"10.1.2.3", "", srv::kDefaultAccessKey, true, Where::Off, false},
    };
    for (const auto& c : cases) {
        srv::ServerSettings s;
        s.host = c.host;
        s.port = 8080;
        s.metricsListen = c.metricsListen;
        s.accessKey = c.accessKey;
        s.allowDefaultKey = c.allowDefaultKey;
        std::string what = std::string(c.host) + " metrics '" + c.metricsListen + "' key " + c.accessKey;
        EXPECT_EQ(srv::PlaceMetrics(s).where, c.metrics) << what;
        EXPECT_EQ(!srv::ListenRefusal(s).empty(), c.refused) << what;
    }
}

// One Server object is started three times with changed settings and stopped in between: metrics
// off, metrics on their own port, then a start that must fail.
TEST(ServerListenRules, OffTheLoopbackTheMetricsPathMovesToItsOwnListener) {
    rt::SetLogToStderr(false);
    std::string dir = TempDir();
    srv::ServerSettings s;
    s.host = "0.0.0.0";  // every interface: off the loopback address
    s.accessKey = "operator-key";
    s.dbPath = dir + "/server.db";
    s.configDir = FixtureConfigDir();
    s.threads = 1;
    srv::Server server;
    std::string error;
    int port = server.Start(s, &error);
    ASSERT_GT(port, 0) << error;
    httplib::Client game("127.0.0.1", port);
    auto health = game.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "the balancer's check stays on the game port";
    auto hidden = game.Get("/metrics");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->status, 404) << "no metrics on a public listener by default";
    EXPECT_EQ(server.MetricsPort(), -1);
    server.Stop();

    // Port 0 lets the system pick a free port, so the test has to ask MetricsPort for the one
    // actually bound.
    s.metricsListen = "127.0.0.1:0";
    port = server.Start(s, &error);
    ASSERT_GT(port, 0) << error;
    ASSERT_GT(server.MetricsPort(), 0);
    httplib::Client ops("127.0.0.1", server.MetricsPort());
    auto metrics = ops.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("arena_connections_open"), std::string::npos);
    // The request carries the configured access key, so a 404 here cannot be blamed on a wrong
    // key.
    auto call = ops.Post("/user/login", httplib::Headers{{"sKey", "operator-key"}}, "code=x", "application/json");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->status, 404) << "the metrics listener serves no game calls";
    EXPECT_EQ(httplib::Client("127.0.0.1", port).Get("/metrics")->status, 404);
    server.Stop();

    // With metricsListen empty again, only the access key differs from the first start, which
    // succeeded; the refusal therefore comes from the key.
    s.metricsListen = "";
    s.accessKey = srv::kDefaultAccessKey;
    EXPECT_EQ(server.Start(s, &error), -1);
    EXPECT_NE(error.find("built-in access key"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Each certificate is judged twice, by --check in a separate process and by Start in this one, and
// both must agree on whether it is acceptable.
TEST(ServerListenRules, CertificatesOutsideTheirDatesAreRefusedAndTheEndIsAnnounced) {
    rt::SetLogToStderr(false);
    struct Case {
        const char* name;
        long fromDays, toDays;
        int exit;
        const char* says;
    } cases[] = {
        {"valid for a year", -1, 365, 0, "valid until"},
        {"ends in ten days", -1, 10, 0, "warning: the TLS certificate"},
        {"expired", -30, -1, 1, "expired on"},
        {"not valid yet", 5, 365, 1, "is not valid before"},
    };
    for (const auto& c : cases) {
        std::string dir = TempDir();
        ASSERT_TRUE(WriteCertificate(dir, c.fromDays, c.toDays)) << c.name;
        std::string tls = "--tls-cert '" + dir + "/cert.pem' --tls-key '" + dir + "/key.pem'";
        // The check gets new.db while the server below uses server.db, so neither run depends on
        // the other's database.
        CheckRun run = RunCheck(tls + " --db '" + dir + "/new.db'");
        EXPECT_EQ(run.exit, c.exit) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;

        srv::ServerSettings s;
        s.dbPath = dir + "/server.db";
        s.configDir = FixtureConfigDir();
        s.tlsCert = dir + "/cert.pem";
        s.tlsKey = dir + "/key.pem";
        s.threads = 1;
        srv::Server server;
        std::string error;
        // The capture has to exist before Start, since the expiry notice is logged while the
        // server starts.
        rt::LogCapture cap;
        int port = server.Start(s, &error);
        EXPECT_EQ(port > 0, c.exit == 0) << c.name << ": " << error;
        if (c.exit != 0) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        }
        // Ten days left is announced and 365 is not; the two refused certificates must not produce
        // this notice either.
        EXPECT_EQ(cap.Contains("expires on"), c.toDays == 10) << c.name;
        server.Stop();
        std::filesystem::remove_all(dir);
    }
}

TEST(ServerListenRules, CheckWarnsOfAListenerOnEveryInterfaceWithoutTls) {
    std::string dir = TempDir();
    std::string db = " --db '" + dir + "/new.db'";
    // Leaving out the host means every interface. An explicit key keeps the built-in key's refusal
    // out of this run, so the warnings appear with exit code 0.
    CheckRun open = RunCheck("--listen :18999 --access-key operator-key" + db);
    EXPECT_EQ(open.exit, 0) << open.output;
    EXPECT_NE(open.output.find("binds every interface"), std::string::npos) << open.output;
    EXPECT_NE(open.output.find("plain HTTP"), std::string::npos) << open.output;

    // Without --access-key the built-in key applies, which is an error here and not a warning; the
    // message must name the flag that permits it.
    CheckRun builtIn = RunCheck("--listen 0.0.0.0:18999" + db);
    EXPECT_EQ(builtIn.exit, 1) << builtIn.output;
    EXPECT_NE(builtIn.output.find("--allow-default-key"), std::string::npos) << builtIn.output;
    CheckRun allowed = RunCheck("--listen 0.0.0.0:18999 --allow-default-key" + db);
    EXPECT_EQ(allowed.exit, 0) << allowed.output;

    // This is the counterpart to the first run: a loopback listener without TLS must print no
    // warning at all.
    CheckRun local = RunCheck("--listen 127.0.0.1:18999" + db);
    EXPECT_EQ(local.exit, 0) << local.output;
    EXPECT_EQ(local.output.find("warning"), std::string::npos) << local.output;
    std::filesystem::remove_all(dir);
}
