// What anonymous and unauthenticated clients can make the server keep: the
// platform service's event intake (caps, rates, retention) and the
// per-address limits of logins and new accounts, driven through the call
// layer with a chosen "now" on both stores.

#include "CallLayerTest.h"
#include "srv/RateLimiter.h"

#include <sqlite3.h>

using namespace srvtest;

namespace {

class GameIntake : public CallLayerTest {
protected:
    static std::string Batch(const std::string& uuid, int events, const std::string& detail = "d") {
        std::string list;
        for (int i = 0; i < events; ++i)
            list += std::string(i ? "," : "") + R"({"eventId": "e)" + std::to_string(i) + R"(" ,"detail": ")" + detail +
                    R"( " ,"extraNum": "3" })";
        return R"({"appid": "android_brax_official" ,"uuid": ")" + uuid + R"( " ,"channel": ""  ,"list": "[)" + list + R"(]"})";
    }
    srv::Reply Push(const std::string& body, int64_t now, const std::string& ip = "10.0.0.1") {
        return game_->HandleSdk("collect/pushEvents", body, ip, now);
    }
    // Rows of sdk_events, all or of one device.
    int64_t Events(const std::string& uuid = "") {
        std::string sql = "SELECT COUNT(*) FROM sdk_events" + (uuid.empty() ? "" : " WHERE uuid='" + uuid + "'");
        if (!pgDb_.empty()) {
            PGconn* c = PQconnectdb(pgDb_.c_str());
            PGresult* r = PQexec(c, sql.c_str());
            int64_t n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10) : -1;
            PQclear(r);
            PQfinish(c);
            return n;
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir_ + "/db.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    static std::string CodeOf(const srv::Reply& r) {
        auto j = rt::ParseJsonObject(r.body);
        return j ? rt::MemberText(*j, "code") : "";
    }

    static constexpr int64_t kNow = 1700006400;
};

}  // namespace

TEST_F(GameIntake, EventBatchesPastACapAreRefusedWholeAndKeepNothing) {
    settings_.eventsPerBatch = 5;
    settings_.eventBytes = 200;
    settings_.eventBatchBytes = 2048;
    Start();
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"too many events", Batch("dev", 6), 413},
        {"one event too long", Batch("dev", 1, std::string(180, 'x')), 413},
        {"a body too long", Batch("dev", 1) + std::string(2048, ' '), 413},
        {"the most a batch may hold", Batch("dev", 5, std::string(120, 'x')), 200},
    };
    for (const Case& k : cases) {
        srv::Reply r = Push(k.body, kNow);
        EXPECT_EQ(r.status, k.status) << k.what << ": " << r.body;
        if (k.status != 200) {
            EXPECT_EQ(CodeOf(r), "10003") << k.what;
        }
    }
    EXPECT_EQ(Events(), 5) << "only the batch within every cap was kept";
}

TEST_F(GameIntake, EventRatesHoldPerDeviceAndPerAddressAndRefill) {
    settings_.eventsPerMinutePerDevice = 10;
    settings_.eventsPerMinutePerIp = 30;
    Start();
    // One device: ten events a minute, then refused, then refilled.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Push(Batch("one", 1), kNow).status, 200) << i;
    srv::Reply over = Push(Batch("one", 1), kNow);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(CodeOf(over), "10005");
    EXPECT_EQ(Push(Batch("one", 1), kNow + 60, "10.0.0.2").status, 200) << "a minute later";
    // One address with a fresh device id each time: its own allowance stops it.
    int kept = 0;
    for (int i = 0; i < 100; ++i) kept += Push(Batch("fresh-" + std::to_string(i), 1), kNow, "10.0.0.3").status == 200;
    EXPECT_EQ(kept, 30);
    EXPECT_EQ(Push(Batch("other", 1), kNow, "10.0.0.4").status, 200) << "another address is not held back";
    EXPECT_EQ(Events(), 10 + 1 + 30 + 1);
}

TEST_F(GameIntake, EventsAreKeptForTheirDaysAndUpToTheirCountPerDevice) {
    settings_.eventKeepPerDevice = 10;
    settings_.eventKeepDays = 2;
    settings_.eventsPerMinutePerDevice = 1000;
    Start();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Push(Batch("busy", 5), kNow + i).status, 200);
    EXPECT_EQ(Events("busy"), 10) << "a device's newest events only";
    ASSERT_EQ(Push(Batch("quiet", 3), kNow + 10).status, 200);
    EXPECT_EQ(Events("quiet"), 3);
    // Three days on, the next batch drops everything older than two days.
    ASSERT_EQ(Push(Batch("late", 2), kNow + 3 * 86400).status, 200);
    EXPECT_EQ(Events(), 2);
    EXPECT_EQ(Events("late"), 2);
}

TEST_F(GameIntake, NewAccountsPerAddressAreLimitedApartFromLogins) {
    settings_.loginsPerMinutePerIp = 100;
    settings_.accountsPerHourPerIp = 3;
    Start();
    auto login = [&](const std::string& code, const std::string& ip, int64_t now) {
        srv::Params p;
        p.Add("code", code);
        return CodeOf(game_->Handle("user/login", p, ip, now));
    };
    for (int i = 0; i < 3; ++i) ASSERT_EQ(login("guess-" + std::to_string(i), "10.1.0.1", kNow), "0");
    EXPECT_EQ(login("guess-3", "10.1.0.1", kNow), "10005") << "a fourth new account within the hour";
    EXPECT_EQ(login("guess-0", "10.1.0.1", kNow), "0") << "an existing account logs in";
    EXPECT_EQ(login("guess-3", "10.1.0.2", kNow), "0") << "from another address";
    EXPECT_EQ(login("guess-4", "10.1.0.1", kNow + 1300), "0") << "a third of an hour refills one";
}

TEST(RateLimiter, AnExhaustedKeyStaysLimitedWhateverFloodsTheTable) {
    srv::RateLimiter limiter(10, 60);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(limiter.Allow("203.0.113.7", 100));
    EXPECT_FALSE(limiter.Allow("203.0.113.7", 100));
    // More distinct addresses than the old table held (100,000) before it was cleared.
    for (int i = 0; i < 100001; ++i) limiter.Allow("10." + std::to_string(i), 100);
    EXPECT_FALSE(limiter.Allow("203.0.113.7", 100)) << "filling it gives nothing back";
    EXPECT_FALSE(limiter.Allow("203.0.113.7", 102)) << "a refill of a third of a token is not one";
    EXPECT_TRUE(limiter.Allow("203.0.113.7", 108));
    // Sharing slots with the flood makes a fresh key's limit stricter at worst:
    // nearly every fresh address still gets in.
    int admitted = 0;
    for (int i = 0; i < 100; ++i) admitted += limiter.Allow("198.51.100." + std::to_string(i), 100);
    EXPECT_GE(admitted, 95);
    // A batch is all or none.
    srv::RateLimiter batches(10, 60);
    EXPECT_TRUE(batches.Allow("k", 0, 7));
    EXPECT_FALSE(batches.Allow("k", 0, 4));
    EXPECT_TRUE(batches.Allow("k", 0, 3));
}
