// The operators' console: who may ask, each action through the game's rules
// with its audit row, refusals that write nothing, bans the game enforces.

#include "ServerTestSupport.h"
#include "srv/AdminKeys.h"

#include <atomic>
#include <fstream>
#include <thread>

using namespace srvtest;

namespace {

const std::string kKey = "operator-key-0123456789abcdef";
const std::string kOtherKey = "second-operator-key-9876543210";
constexpr int kKeyTries = 10;  // a minute, per address

// An HTTP answer copied out of httplib. json stays null when the body is not JSON, as with the
// console's page, and status stays 0 when no answer came.
struct Reply {
    int status = 0;
    rt::Json json;
    std::string text;
    httplib::Headers headers;
};

// Runs the test server with the console enabled for two operators, alice with kKey and bob with
// kOtherKey, and talks to it through a client of its own, apart from the game client.
class ServerAdmin : public ServerTest {
protected:
    void Configure(srv::ServerSettings& s) override {
        // Port 0 lets the system choose a free port; SetUp reads the real one from AdminPort().
        s.adminListen = "127.0.0.1:0";
        // The lightest stretching a stored form may name: a login costs
        // milliseconds even on a loaded machine, so a burst of wrong keys
        // lands well inside the limiter's minute.
        s.adminKeys = "alice=" + srv::HashAdminKey(kKey, 1000) + ",bob=" + srv::HashAdminKey(kOtherKey, 1000);
    }
    void SetUp() override {
        ServerTest::SetUp();
        // A skip in the base SetUp does not end this one, so it has to be checked before the
        // server is used.
        if (IsSkipped()) return;
        ASSERT_GT(server_.AdminPort(), 0);
        admin_ = std::make_unique<httplib::Client>("127.0.0.1", server_.AdminPort());
        admin_->set_read_timeout(10, 0);
    }

    // Turns a missing answer into a recorded failure and an empty Reply. ADD_FAILURE is used
    // because the fatal ASSERT macros cannot return from a function with a result.
    static Reply Wrap(const httplib::Result& res) {
        Reply r;
        if (!res) {
            ADD_FAILURE() << "no answer";
            return r;
        }
        r.status = res->status;
        r.text = res->body;
        r.headers = res->headers;
        auto j = rt::ParseJson(res->body);
        if (j) r.json = *j;
        return r;
    }
    Reply Get(const std::string& target, const httplib::Headers& h) { return Wrap(admin_->Get(target.c_str(), h)); }
    Reply Post(const std::string& target, const rt::Json& body, const httplib::Headers& h) {
        return Wrap(admin_->Post(target.c_str(), h, rt::Dump(body), "application/json"));
    }
    // Signs requests as alice unless another key is given.
    static httplib::Headers Bearer(const std::string& key = kKey) { return {{"Authorization", "Bearer " + key}}; }

    // The account of a fresh login code, by its user id.
    int64_t NewPlayer(const std::string& code) {
        Answer a = Login(code);
        EXPECT_TRUE(a.Ok()) << a.text;
        return IntOf(a.json["user"], "user_id");
    }
    rt::Json Player(int64_t id) { return Get("/admin/api/player?id=" + std::to_string(id), Bearer()).json; }
    // The fallback of -1 keeps an answer without a balance from passing for a balance of zero.
    int64_t Money(int64_t id) { return Player(id).value("money", int64_t{-1}); }
    size_t AuditRows(int64_t id) { return Player(id)["audit"].size(); }
    // Body for grant and deduct. The other actions take no item or amount, so their tests build
    // their bodies themselves.
    rt::Json Action(int64_t id, const std::string& item, int64_t amount, const std::string& reason = "support ticket 42") {
        return rt::Json{{"id", id}, {"item", item}, {"amount", amount}, {"reason", reason}};
    }

    std::unique_ptr<httplib::Client> admin_;
};

}  // namespace

TEST(AdminKeys, StoredFormMatchesOnlyItsKeyAndEntriesAreChecked) {
    std::string stored = srv::HashAdminKey(kKey);
    // rfind with position 0 matches only at the start, so this is a prefix check: the scheme and
    // 60000 rounds, against the 1000 the fixture passes explicitly.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$60000$", 0), 0u) << "the server's own stretching";
    EXPECT_EQ(stored.find(kKey), std::string::npos);
    EXPECT_TRUE(srv::AdminKeyMatches(stored, kKey));
    EXPECT_FALSE(srv::AdminKeyMatches(stored, kKey + "x"));
    EXPECT_FALSE(srv::AdminKeyMatches(stored, ""));
    // Two hashes of one key differ (their salts do), and both match it.
    std::string again = srv::HashAdminKey(kKey);
    EXPECT_NE(stored, again);
    EXPECT_TRUE(srv::AdminKeyMatches(again, kKey));

    std::vector<srv::AdminKey> keys;
    std::string error;
    // The keys-file form: comment, blank line and one entry a line. Both entries hold hashes of
    // the same key, so only names have to be unique, not keys.
    ASSERT_TRUE(srv::ParseAdminKeys("# operators\nalice=" + stored + "\n\nbob=" + again + "\n", keys, &error)) << error;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].name, "bob");
    // A key pasted in place of its hash, a name twice, a name with spaces:
    // refused, and the message never repeats the entry.
    for (const std::string& bad : std::vector<std::string>{"alice=" + kKey, "alice=" + stored + ",alice=" + again, "al ice=" + stored, "=" + stored}) {
        // Emptied each time so that names from an earlier list cannot clash with the entry being
        // tried.
        keys.clear();
        EXPECT_FALSE(srv::ParseAdminKeys(bad, keys, &error)) << bad;
        EXPECT_EQ(error.find(kKey), std::string::npos);
    }
}

TEST_F(ServerAdmin, EveryApiRequestWithoutAValidKeyOrSessionIsRefusedAndChangesNothing) {
    int64_t id = NewPlayer("victim");
    // Taken before the attempts, so that the final comparison covers all the refused grants
    // together.
    int64_t before = Money(id);
    const std::string grant = "/admin/api/grant";
    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    } cases[] = {
        {"no credentials", {}, 401},
        {"a wrong key", Bearer("not-the-key-at-all-000000"), 401},
        {"the game's access key", {{"sKey", srv::kDefaultAccessKey}}, 401},
        {"a made-up session", {{"Cookie", "arena_admin=forged"}, {"X-CSRF-Token", "x"}}, 401},
        {"a key without Bearer", {{"Authorization", kKey}}, 401},
    };
    // Tries one action and two reads with each set of headers, so that reading is shown to need
    // credentials as much as writing does.
    for (const auto& c : cases) {
        EXPECT_EQ(Post(grant, Action(id, "money", 100), c.headers).status, c.status) << c.what;
        EXPECT_EQ(Get("/admin/api/players?q=victim", c.headers).status, c.status) << c.what;
        EXPECT_EQ(Get("/admin/api/economy", c.headers).status, c.status) << c.what;
    }
    EXPECT_EQ(Money(id), before);
    EXPECT_EQ(AuditRows(id), 0u);
    // The page itself is public and carries no secret; the game listener has no console.
    Reply page = Get("/admin/", {});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.text.find("<html"), std::string::npos);
    // Sends a valid operator key to the game's port. The answer is 404 and not 401, because the
    // route does not exist there.
    auto onGame = client_->Get("/admin/api/economy", httplib::Headers{{"Authorization", "Bearer " + kKey}});
    ASSERT_TRUE(onGame);
    EXPECT_EQ(onGame->status, 404);
}

// Follows one browser session from login to logout: the cookie identifies the operator, and the
// token from the login body must come with each action as a header.
TEST_F(ServerAdmin, AConsoleLoginIsAStrictCookieAndEveryActionNeedsItsCsrfToken) {
    int64_t id = NewPlayer("cookie");
    EXPECT_EQ(Post("/admin/api/login", rt::Json{{"key", "wrong-key-wrong-key"}}, {}).status, 401);
    Reply login = Post("/admin/api/login", rt::Json{{"key", kKey}}, {});
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(rt::MemberText(login.json, "operator"), "alice");
    std::string csrf = rt::MemberText(login.json, "csrf");
    ASSERT_FALSE(csrf.empty());
    auto set = login.headers.find("Set-Cookie");
    ASSERT_NE(set, login.headers.end());
    const std::string& cookieLine = set->second;
    EXPECT_NE(cookieLine.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookieLine.find("SameSite=Strict"), std::string::npos);
    // Keeps only the name=value part before the first semicolon, which is what a browser sends
    // back; the attributes after it are for the browser alone.
    std::string cookie = cookieLine.substr(0, cookieLine.find(';'));
    EXPECT_EQ(login.text.find(cookie.substr(cookie.find('=') + 1)), std::string::npos) << "the session id only travels in the cookie";

    // Reads with the cookie; actions also with the token.
    EXPECT_EQ(Get("/admin/api/player?id=" + std::to_string(id), {{"Cookie", cookie}}).status, 200);
    // 403 here, not 401: the session is recognised, but the token is absent, and in the next
    // request it has one character too many.
    EXPECT_EQ(Post("/admin/api/grant", Action(id, "money", 5), {{"Cookie", cookie}}).status, 403);
    EXPECT_EQ(Post("/admin/api/grant", Action(id, "money", 5), {{"Cookie", cookie}, {"X-CSRF-Token", csrf + "x"}}).status, 403);
    EXPECT_EQ(AuditRows(id), 0u);
    Reply ok = Post("/admin/api/grant", Action(id, "money", 5), {{"Cookie", cookie}, {"X-CSRF-Token", csrf}});
    EXPECT_EQ(ok.status, 200) << ok.text;
    // No key was sent with the grant, so the operator's name in the audit row comes from the
    // session.
    EXPECT_EQ(Player(id)["audit"][0].value("operator", ""), "alice");

    EXPECT_EQ(Post("/admin/api/logout", rt::Json::object(), {{"Cookie", cookie}, {"X-CSRF-Token", csrf}}).status, 200);
    // The same cookie that worked before is unknown after the logout, so the session ends on the
    // server and not just in the browser.
    EXPECT_EQ(Get("/admin/api/session", {{"Cookie", cookie}}).status, 401);
}

TEST_F(ServerAdmin, WrongKeysFromOneAddressAreCutOff) {
    int refused = 0;
    // Sends 12 wrong keys where 10 a minute are allowed, so at least the last two must get 429.
    // The keys differ, which shows that tries are counted by address and not by key.
    for (int i = 0; i < kKeyTries + 2; ++i)
        if (Post("/admin/api/login", rt::Json{{"key", "guess-" + std::to_string(i)}}, {}).status == 429) ++refused;
    EXPECT_GE(refused, 2);
    // Even the right key waits now.
    EXPECT_EQ(Post("/admin/api/login", rt::Json{{"key", kKey}}, {}).status, 429);
}

// Follows one balance through the actions: 100 granted and 30 deducted leave start + 70. Bob's 7
// diamonds in between add an audit row but do not touch the money.
TEST_F(ServerAdmin, GrantsAndDeductsGoThroughTheRulesWithAnAuditRowEach) {
    int64_t id = NewPlayer("payee");
    int64_t start = Money(id);
    Reply g = Post("/admin/api/grant", Action(id, "money", 100, "outage compensation"), Bearer());
    ASSERT_EQ(g.status, 200) << g.text;
    EXPECT_EQ(Money(id), start + 100);
    // The game sees it: the player's next login carries the new balance.
    EXPECT_EQ(IntOf(Login("payee").json["user"], "money"), start + 100);

    ASSERT_EQ(Post("/admin/api/grant", Action(id, "diamond", 7), Bearer(kOtherKey)).status, 200);
    ASSERT_EQ(Post("/admin/api/deduct", Action(id, "money", 30), Bearer()).status, 200);
    EXPECT_EQ(Money(id), start + 70);
    rt::Json audit = Player(id)["audit"];
    ASSERT_EQ(audit.size(), 3u);
    // Newest first: who, what, why, before and after.
    EXPECT_EQ(audit[0].value("action", ""), "deduct 30 of money");
    EXPECT_EQ(audit[1].value("operator", ""), "bob");
    EXPECT_EQ(audit[2].value("reason", ""), "outage compensation");
    // Index 2 is the oldest row, the first grant, so it must show the balance from start to start
    // + 100 even though a deduct followed.
    EXPECT_EQ(audit[2]["before"].value("money", int64_t{-1}), start);
    EXPECT_EQ(audit[2]["after"].value("money", int64_t{-1}), start + 100);
    // Without an id the audit lists all accounts; it also gives 3 because this is the only player
    // acted on.
    EXPECT_EQ(Get("/admin/api/audit", Bearer()).json["audit"].size(), 3u);

    // Refusals: nothing written, a message saying why.
    struct Case {
        const char* path;
        rt::Json body;
        int status;
    } cases[] = {
        {"deduct", Action(id, "money", start + 71), 409},  // below zero
        {"deduct", Action(id, "diamond", 1000000), 409},
        {"grant", Action(id, "money", 0), 400},
        {"grant", Action(id, "money", -5), 400},
        {"grant", Action(id, "money", 2000000000), 400},
        {"grant", rt::Json{{"id", id}, {"item", "money"}, {"amount", "10.5"}, {"reason", "x"}}, 400},
        {"grant", rt::Json{{"id", id}, {"item", "money"}, {"amount", "12abc"}, {"reason", "x"}}, 400},
        {"grant", rt::Json{{"id", id}, {"item", "money"}, {"amount", 10.5}, {"reason", "x"}}, 400},
        {"grant", Action(id, "money", 10, ""), 400},       // no reason
        {"grant", Action(id, "money", 10, "  "), 400},
        {"grant", Action(id, "gold bars", 10), 400},      // no such item
        {"grant", Action(id, "99999", 10), 400},
        {"grant", Action(999999, "money", 10), 404},      // no such player
        {"grant", rt::Json{{"item", "money"}, {"amount", 10}, {"reason", "x"}}, 400},
        {"ban", rt::Json{{"id", id}}, 400},
    };
    // 409 marks a well-formed request that the balance cannot cover, such as start + 71 when start
    // + 70 is held. 400 marks a bad request: an amount that is zero, negative, too large or not
    // whole, a blank reason, an unknown item, or a missing id. 404 marks an unknown player.
    for (const auto& c : cases) {
        Reply r = Post(std::string("/admin/api/") + c.path, c.body, Bearer());
        EXPECT_EQ(r.status, c.status) << c.path << " " << rt::Dump(c.body) << " -> " << r.text;
        EXPECT_FALSE(rt::MemberText(r.json, "error").empty()) << r.text;
    }
    // Checked after the whole list: a single refusal that wrote something would shift the balance
    // or add a fourth row.
    EXPECT_EQ(Money(id), start + 70);
    EXPECT_EQ(AuditRows(id), 3u);
}

TEST_F(ServerAdmin, ABanRefusesTheGameUntilLiftedAndRevokingEndsTheLogin) {
    int64_t id = NewPlayer("cheater");
    std::string token = TokenFor("cheater");
    // Shows that the token works before it is revoked, so that the refusal below can only come
    // from the revocation.
    ASSERT_TRUE(Plain("client/get", token, {}).Ok());

    ASSERT_EQ(Post("/admin/api/revoke-tokens", rt::Json{{"id", id}, {"reason", "stolen phone"}}, Bearer()).status, 200);
    EXPECT_EQ(Plain("client/get", token, {}).Code(), "10001");

    // Revoking ends the old login but does not block the account, so a new token can be had. The
    // ban then has to stop this fresh token.
    token = TokenFor("cheater");
    ASSERT_EQ(Post("/admin/api/ban", rt::Json{{"id", id}, {"reason", "speed hack"}}, Bearer()).status, 200);
    EXPECT_TRUE(Player(id).value("banned", false));
    EXPECT_NE(Plain("client/get", token, {}).Code(), "0");
    Answer refused = Login("cheater");
    // A banned account gets its own code and a message for the player, and the answer carries no
    // token.
    EXPECT_EQ(refused.Code(), "10007");
    EXPECT_FALSE(refused.Message().empty());
    EXPECT_TRUE(rt::MemberText(refused.json, "token").empty());

    ASSERT_EQ(Post("/admin/api/unban", rt::Json{{"id", id}, {"reason", "appeal granted"}}, Bearer()).status, 200);
    EXPECT_TRUE(Login("cheater").Ok());
    rt::Json audit = Player(id)["audit"];
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[1].value("action", ""), "ban");
    // The fallback given to value() is the opposite of what is expected, so a row without the
    // field fails instead of passing by default.
    EXPECT_EQ(audit[1]["before"].value("banned", true), false);
    EXPECT_EQ(audit[1]["after"].value("banned", false), true);
}

TEST_F(ServerAdmin, APlayerPageShowsWhatTheAccountHoldsAndDid) {
    int64_t id = NewPlayer("boxer");
    std::string token = TokenFor("boxer");
    ASSERT_TRUE(Plain("client/get", token, {}).Ok());
    // Items other than money and diamond are named by their number, passed as text.
    ASSERT_EQ(Post("/admin/api/grant", Action(id, "13001", 1), Bearer()).status, 200);
    rt::Json p = Player(id);
    EXPECT_EQ(p.value("code", ""), "boxer");
    EXPECT_EQ(p["tokens"].size(), 1u);
    // Ranks start at 1, so the fallback of 0 makes a missing rank fail.
    EXPECT_GE(p.value("rank", int64_t{0}), 1);
    ASSERT_EQ(p["boxes"].size(), 4u);
    EXPECT_EQ(p["boxes"][0].value("box", int64_t{0}), 1);
    EXPECT_GT(p["boxes"][0].value("opens_at", int64_t{0}), 0);
    // The game's calls of this account, newest first.
    ASSERT_GE(p["recent_calls"].size(), 2u);
    EXPECT_EQ(p["recent_calls"][0].value("path", ""), "client/get");
    EXPECT_EQ(p["recent_calls"][0].value("code", ""), "0");

    // The slot is counted from 0 while the box numbers shown start at 1: slot 0 empties box 1.
    // With four boxes, slot 4 is the first one out of range.
    ASSERT_EQ(Post("/admin/api/reset-box", rt::Json{{"id", id}, {"slot", 0}, {"reason", "stuck box"}}, Bearer()).status, 200);
    EXPECT_TRUE(Player(id)["boxes"][0].value("empty", false));
    EXPECT_EQ(Post("/admin/api/reset-box", rt::Json{{"id", id}, {"slot", 4}, {"reason", "x"}}, Bearer()).status, 400);
}

TEST_F(ServerAdmin, SearchFindsByIdCodeOrNicknameAndTakesWildcardsLiterally) {
    int64_t a = NewPlayer("search-one");
    NewPlayer("search-two");
    // Returns the ids found, in the server's order. The query is percent-encoded, so a "%" reaches
    // the search as that character.
    auto found = [&](const std::string& q) {
        std::vector<int64_t> ids;
        rt::Json rows = Get("/admin/api/players?q=" + Pct(q), Bearer()).json["players"];
        for (const auto& row : rows) ids.push_back(row.value("user_id", int64_t{0}));
        return ids;
    };
    EXPECT_EQ(found(std::to_string(a)), std::vector<int64_t>{a});
    EXPECT_EQ(found("search-one"), std::vector<int64_t>{a});
    EXPECT_EQ(found("神秘").size(), 2u);  // the default nickname, in part
    // Read as a wildcard, "%" would match both players and so would "search-%"; an empty result
    // shows that it is compared as plain text.
    EXPECT_TRUE(found("%").empty());
    EXPECT_TRUE(found("search-%").empty());
    // An empty query is refused instead of listing everybody.
    EXPECT_EQ(Get("/admin/api/players?q=", Bearer()).status, 400);
}

// Two threads each grant 1 money 20 times to one account. If two grants read the same old balance,
// one would be lost and the total would fall short of start + 40.
TEST_F(ServerAdmin, TwoOperatorsAtOnceSerialiseOnTheAccount) {
    int64_t id = NewPlayer("busy");
    int64_t start = Money(id);
    std::atomic<int> failures{0};
    auto work = [&](const std::string& key) {
        // Each thread has its own client, so the requests really go out side by side and do not
        // wait for one shared connection.
        httplib::Client c("127.0.0.1", server_.AdminPort());
        c.set_read_timeout(20, 0);
        for (int i = 0; i < 20; ++i) {
            auto res = c.Post("/admin/api/grant", httplib::Headers{{"Authorization", "Bearer " + key}},
                              rt::Dump(Action(id, "money", 1)), "application/json");
            // Failures are only counted in the threads, in an atomic, and checked once both have
            // been joined.
            if (!res || res->status != 200) ++failures;
        }
    };
    std::thread one(work, kKey), two(work, kOtherKey);
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Money(id), start + 40);
    EXPECT_EQ(Get("/admin/api/audit?id=" + std::to_string(id), Bearer()).json["audit"].size(), 40u);
}

TEST_F(ServerAdmin, EconomyAddsUpWhatAccountsHoldAndWhatOperatorsMoved) {
    int64_t a = NewPlayer("econ-a"), b = NewPlayer("econ-b");
    ASSERT_EQ(Post("/admin/api/grant", Action(a, "money", 250), Bearer()).status, 200);
    ASSERT_EQ(Post("/admin/api/deduct", Action(b, "diamond", 40), Bearer()).status, 200);
    rt::Json e = Get("/admin/api/economy", Bearer()).json;
    // Just the two accounts made above exist, so the totals can be compared with their balances
    // exactly.
    EXPECT_EQ(e.value("accounts", int64_t{0}), 2);
    EXPECT_EQ(e.value("money_in_circulation", int64_t{0}), Money(a) + Money(b));
    // Both accounts began with startDiamond and only b lost 40; the money granted to a does not
    // enter this sum.
    EXPECT_EQ(e.value("diamond_in_circulation", int64_t{0}), 2 * settings_.startDiamond - 40);
    ASSERT_FALSE(e["operator_flows"].empty());
    // The flows are listed by day with the latest last, so back() is the day these actions were
    // made.
    const rt::Json& today = e["operator_flows"].back();
    EXPECT_EQ(today.value("money_granted", int64_t{0}), 250);
    EXPECT_EQ(today.value("diamond_deducted", int64_t{0}), 40);
    EXPECT_GE(e.value("logins", int64_t{0}), 2);
}

// Starts and stops one Server object by hand with four settings in turn, which is why it does not
// use the fixture: no key, a bad key entry, a keys file, and the console switched off.
TEST(ServerAdminOff, TheConsoleServesOnlyWithValidKeys) {
    std::string dir = TempDir();
    srv::ServerSettings s;
    s.dbPath = dir + "/server.db";
    s.configDir = FixtureConfigDir();
    s.adminListen = "127.0.0.1:0";
    srv::Server server;
    std::string error;
    ASSERT_GT(server.Start(s, &error), 0) << error;
    // Without keys the game server still starts and only the console stays closed.
    EXPECT_EQ(server.AdminPort(), -1) << "no key, no console";
    server.Stop();

    s.adminKeys = "alice=" + kKey;  // a key where its hash belongs
    // A malformed entry is treated differently from no entry: the whole start fails, and the error
    // does not repeat the key.
    EXPECT_EQ(server.Start(s, &error), -1);
    EXPECT_EQ(error.find(kKey), std::string::npos);

    // A keys file, one a line with comments; its key opens the console.
    s.adminKeys.clear();
    s.adminKeysFile = dir + "/keys";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Start reads it.
    std::ofstream(s.adminKeysFile) << "# on-call\ncarol=" << srv::HashAdminKey(kKey) << "\n";
    ASSERT_GT(server.Start(s, &error), 0) << error;
    ASSERT_GT(server.AdminPort(), 0);
    httplib::Client c("127.0.0.1", server.AdminPort());
    auto res = c.Get("/admin/api/session", httplib::Headers{{"Authorization", "Bearer " + kKey}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The name in the session answer comes from the file's entry, so the key was matched against
    // that entry.
    EXPECT_NE(res->body.find("carol"), std::string::npos);
    server.Stop();

    // The keys file is still set and valid here; "off" alone keeps the console closed.
    s.adminListen = "off";
    ASSERT_GT(server.Start(s, &error), 0) << error;
    EXPECT_EQ(server.AdminPort(), -1);
    server.Stop();
    // Removed only after the last Stop, since the server's database lies in this directory.
    std::filesystem::remove_all(dir);
}
