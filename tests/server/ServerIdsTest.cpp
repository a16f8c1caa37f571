// Every call that names a row or an item by number: a number that only wraps
// onto a real id (2^32 + id, id - 2^32, more digits than 64 bits hold) is an
// unknown id, answered exactly as one, and changes nothing; limits count the
// id itself, however it was written.

#include "ServerTestSupport.h"

#include <functional>

using namespace srvtest;

namespace {

class ServerIds : public ServerTest {
protected:
    // Plays mission 1 to its end; a win leaves box 1 in slot 0.
    void PlayMission(const std::string& t, const char* win) {
        Answer start = Encoded("game/start", t, {{"stage", "0"}});
        ASSERT_TRUE(start.Ok()) << start.text;
        Answer end = Encoded("game/play", t, {{"play_id", rt::MemberText(start.json, "play_id")}, {"win", win},
                                              {"stage", "0"}, {"kill", "1"}, {"item", "0"}, {"exp", "1"},
                                              {"reward_entities", ""}, {"drop_ids", ""}});
        ASSERT_TRUE(end.Ok()) << end.text;
    }
};

// The forms that once reached row `id` through a narrowing cast.
std::vector<std::string> WrappingForms(int64_t id) {
    const int64_t k32 = int64_t{1} << 32;
    return {std::to_string(id + k32), std::to_string(id + 5 * k32), std::to_string(id - k32),
            "18446744073709551616" /* 2^64 */, "1" + std::string(30, '0') + std::to_string(id)};
}

TEST_F(ServerIds, AnIdThatWrapsOntoARowIsUnknownInEveryCall) {
    struct Case {
        const char* path;
        const char* idName;
        int64_t id;  // valid for the prepared account
        Pairs rest;  // the other parameters
        std::function<void(const std::string&)> prepare;
        int64_t moneyAfter;  // the valid call's "money" (start 1000), -1: not sent
    };
    const Case cases[] = {
        {"theme/buy", "id", 2, {{"consume_entities", "1000:500"}}, nullptr, 500},
        {"theme/equip", "id", 1, {}, nullptr, -1},
        {"mall/buy", "id", 2, {{"consume_entities", "1000:0"}, {"channel", "money"}}, nullptr, 1100},
        {"box/open", "id", 1, {{"index", "0"}, {"channel", "video"}},
         [this](const std::string& t) { PlayMission(t, "1"); }, 1050},
        {"achievement/getRewards", "type", 3, {}, [this](const std::string& t) { PlayMission(t, "0"); }, 1010},
        {"fission/vd", "reward_item", 1000, {{"reward_num", "100"}, {"channel", ""}},
         [this](const std::string& t) { ASSERT_TRUE(Encoded("game/start", t, {{"stage", "0"}}).Ok()); }, 1100},
        {"sign/sign", "reward_item", 1000, {{"reward_num", "100"}, {"video", "0"}}, nullptr, 1100},
        {"fission/deduct", "item", 1000, {{"num", "10"}}, nullptr, 990},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string t = TokenFor("ids-" + std::to_string(n++));
        if (c.prepare) c.prepare(t);
        auto call = [&](const std::string& id) {
            Pairs p = {{c.idName, id}};
            p.insert(p.end(), c.rest.begin(), c.rest.end());
            return Encoded(c.path, t, p);
        };
        Answer unknown = call("999999");
        ASSERT_FALSE(unknown.Ok()) << c.path << ": 999999 is no id";
        for (const std::string& form : WrappingForms(c.id)) {
            Answer a = call(form);
            EXPECT_EQ(a.Code(), unknown.Code()) << c.path << " " << c.idName << "=" << form << ": " << a.text;
            EXPECT_EQ(a.Message(), unknown.Message()) << c.path << " " << c.idName << "=" << form;
        }
        // Nothing was bought, opened, claimed, redeemed or paid: the real id still works, once.
        Answer valid = call(std::to_string(c.id));
        ASSERT_TRUE(valid.Ok()) << c.path << " " << c.idName << "=" << c.id << ": " << valid.text;
        if (c.moneyAfter >= 0) {
            EXPECT_EQ(IntOf(valid.json["user"], "money"), c.moneyAfter) << c.path;
        }
    }
}

TEST_F(ServerIds, ADailyLimitCountsTheProductHoweverItsIdIsWritten) {
    // Product 2 is always on the shelf, free, once a day.
    std::string t = TokenFor("limit");
    auto buy = [&](const std::string& id) {
        return Encoded("mall/buy", t, {{"id", id}, {"consume_entities", "1000:0"}, {"channel", "money"}});
    };
    Answer first = buy("2");
    ASSERT_TRUE(first.Ok()) << first.text;
    EXPECT_EQ(IntOf(first.json["user_mall"]["buyed"], "2"), 1);
    for (const char* same : {"02", " 2", "2 "}) EXPECT_EQ(buy(same).Code(), "10005") << "'" << same << "'";
    for (const std::string& form : WrappingForms(2)) EXPECT_EQ(buy(form).Code(), "10006") << form;
    // Nothing but "2" was ever counted.
    Answer login = Login("limit");
    EXPECT_EQ(rt::Dump(login.json["user_mall"]["buyed"]), R"({"2":1})");
}

TEST_F(ServerIds, AnIdThatIsNoNumberIsMalformed) {
    std::string t = TokenFor("nonumber");
    for (const char* bad : {"", "abc", "2x", "1e3", "0x10", "--2", "2.0"}) {
        EXPECT_EQ(Encoded("theme/equip", t, {{"id", bad}}).Code(), "10003") << "'" << bad << "'";
        EXPECT_EQ(Encoded("mall/buy", t, {{"id", bad}, {"consume_entities", "1000:0"}}).Code(), "10003") << "'" << bad << "'";
    }
}

}  // namespace
