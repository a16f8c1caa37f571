/*
 * Checks how LoadSettings turns a settings file, the environment and a command line into
 * ServerSettings. The tests pass their arguments through Load, which builds the argv array, and
 * then look at the filled settings or at the error text.
 */
#include "ServerTestSupport.h"

#include <fstream>

using namespace srvtest;

namespace {
// `args` is taken by value because argv needs mutable characters, and the copies live until
// LoadSettings returns. The program name fills argv[0].
bool Load(std::vector<std::string> args, srv::ServerSettings& s, std::string* error) {
    std::vector<char*> argv;
    static std::string name = "arena-server";
    argv.push_back(name.data());
    for (auto& a : args) argv.push_back(a.data());
    return srv::LoadSettings(static_cast<int>(argv.size()), argv.data(), s, error);
}
}  // namespace

TEST(ServerSettings, FileThenEnvironmentThenFlags) {
    std::string dir = TempDir();
    std::string file = dir + "/settings.json";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(file) << R"({"listen":"0.0.0.0:9000","db":"/var/a.db","access_key":"FromTheFile01","threads":4})";
    setenv("ARENA_SERVER_DB", "/var/env.db", 1);
    srv::ServerSettings s;
    std::string error;
    // Threads go from 4 in the file to 12 by flag, and the database from /var/a.db to /var/env.db
    // by environment. Both the = form and the two-word form of a flag are used.
    ASSERT_TRUE(Load({"--settings", file, "--threads=12", "--config", "/cfg"}, s, &error)) << error;
    unsetenv("ARENA_SERVER_DB");
    EXPECT_EQ(s.host, "0.0.0.0");
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.dbPath, "/var/env.db");
    EXPECT_EQ(s.accessKey, "FromTheFile01");
    EXPECT_EQ(s.threads, 12);
    EXPECT_EQ(s.configDir, "/cfg");
    std::filesystem::remove_all(dir);
}

TEST(ServerSettings, BadValuesAreRefusedWithoutEchoingThem) {
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"--listen", "nowhere"}}, {{"--listen", "1.2.3.4:70000"}}, {{"--threads", "0"}}, {{"--sync", "sometimes"}},
        {{"--bogus", "1"}}, {{"--db"}}, {{"--tls-cert", "c.pem"}}, {{"--access-key", ""}},
        {{"--metrics-listen", "nowhere"}}, {{"--admin-listen", "nowhere"}}, {{"--max-params", "5"}}, {{"--max-silent-connections", "0"}},
    };
    for (auto& c : cases) {
        srv::ServerSettings s;
        std::string error;
        EXPECT_FALSE(Load(c.args, s, &error)) << c.args[0];
        EXPECT_FALSE(error.empty());
    }
    srv::ServerSettings s;
    std::string error;
    // A rejected value may be a secret, so the message has to name the flag and leave the value
    // out.
    EXPECT_FALSE(Load({"--listen", "SecretValue:port"}, s, &error));
    EXPECT_NE(error.find("--listen"), std::string::npos);
    EXPECT_EQ(error.find("SecretValue"), std::string::npos);
}

// A following word that is itself a flag is not taken as the switch's value, while "off" is. The 0
// threads expected in two cases is the value left when no flag sets it.
TEST(ServerSettings, ASwitchStandsAloneOrTakesAValue) {
    struct Case {
        std::vector<std::string> args;
        bool allow;
        int threads;
    } cases[] = {
        {{"--allow-default-key"}, true, 0},
        {{"--allow-default-key", "--threads", "3"}, true, 3},
        {{"--allow-default-key", "off", "--threads", "3"}, false, 3},
        {{"--allow-default-key=on"}, true, 0},
    };
    for (auto& c : cases) {
        srv::ServerSettings s;
        std::string error;
        ASSERT_TRUE(Load(c.args, s, &error)) << c.args.size() << ": " << error;
        EXPECT_EQ(s.allowDefaultKey, c.allow) << c.args.size();
        EXPECT_EQ(s.threads, c.threads) << c.args.size();
    }
}
