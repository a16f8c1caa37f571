// Several devices sharing accounts, all at once: every committed grant and
// every committed charge must show in the final balance.

#include "ServerTestSupport.h"

#include <atomic>
#include <thread>

using namespace srvtest;

namespace {
// Eight workers match the test's eight client threads (2 accounts times 4 devices), so every
// device can be served at the same time. The 5000 is the base to which the test adds its own
// tally.
class ServerConcurrency : public ServerTest {
    void Configure(srv::ServerSettings& s) override {
        s.threads = 8;
        s.startMoney = 5000;
    }
};
}  // namespace

TEST_F(ServerConcurrency, NoUpdateIsLostUnderSharedAccounts) {
    const int kAccounts = 2, kClientsPerAccount = 4, kRounds = 15;
    std::vector<std::string> tokens;
    for (int a = 0; a < kAccounts; ++a) tokens.push_back(TokenFor("shared-" + std::to_string(a)));
    // Four threads share each counter, hence the atomics; value-initialisation starts them at
    // zero.
    std::vector<std::atomic<int64_t>> net(kAccounts);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const int port = port_;
    for (int a = 0; a < kAccounts; ++a) {
        for (int k = 0; k < kClientsPerAccount; ++k) {
            // The loop variables are captured by value because they change while threads run.
            // Everything else is by reference and outlives the joins below.
            threads.emplace_back([&, a, k] {
                httplib::Client cli("127.0.0.1", port);
                auto post = [&](const std::string& path, const std::string& q) -> rt::Json {
                    auto res = cli.Post(path.c_str(), httplib::Headers{{"sKey", srv::kDefaultAccessKey}}, q, "application/json");
                    if (!res) {
                        // A call without a response may still have been committed, which would
                        // leave the tally unsure, so the test demands zero of these.
                        ++failures;
                        return rt::Json::object();
                    }
                    auto j = rt::ParseJsonObject(res->body);
                    return j ? *j : rt::Json::object();
                };
                const std::string& t = tokens[static_cast<size_t>(a)];
                for (int r = 0; r < kRounds; ++r) {
                    // Amounts stay within 1 to 13 and vary by device and round: k = 3, r = 4 gives
                    // 1 + 25 % 13 = 13, and r = 5 gives 1.
                    int64_t num = 1 + (k * 7 + r) % 13;
                    rt::Json d = post("/fission/deduct", EncodedQuery(t, WithT({{"item", "1000"}, {"num", std::to_string(num)}})));
                    if (rt::MemberText(d, "code") == "0") net[static_cast<size_t>(a)] -= num;
                    rt::Json s = post("/game/start", EncodedQuery(t, WithT({{"stage", "0"}})));
                    // Whichever device started last owns the collect; the others are refused.
                    for (const char* amount : {"100", "150", "200", "30", "40", "50"}) {
                        rt::Json v = post("/fission/vd", EncodedQuery(t, WithT({{"reward_item", "1000"}, {"reward_num", amount}, {"channel", ""}})));
                        if (rt::MemberText(v, "code") == "0") {
                            // The first accepted amount ends the tries, so a round adds at most
                            // one grant; if all six are refused, the tally stays as it was.
                            net[static_cast<size_t>(a)] += std::stoll(amount);
                            break;
                        }
                    }
                }
            });
        }
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    for (int a = 0; a < kAccounts; ++a) {
        Answer final = Login("shared-" + std::to_string(a));
        // With accepted charges of 30 and grants of 150 the account must hold 5000 - 30 + 150 =
        // 5120; a lost update on either side breaks the equality.
        EXPECT_EQ(IntOf(final.json["user"], "money"), 5000 + net[static_cast<size_t>(a)].load()) << "account " << a;
    }
}
