// One table over every call of the protocol: the access key and the token are
// checked on each, and each reads the same parameters from either body form.

#include "ServerTestSupport.h"
#include "schema/BackendCalls.h"

using namespace srvtest;

namespace {

// One call of the protocol with parameters that both tests send unchanged. Paths come with and
// without a leading slash, and both spellings are used as they stand.
struct CallCase {
    const char* path;
    Pairs params;
};

// The table is built once and shared by reference. Its order matters: the second test runs it from
// top to bottom on one account per body form, so later calls meet the state left by earlier ones.
const std::vector<CallCase>& Calls() {
    static const std::vector<CallCase> calls = {
        {"user/auth", {{"nickname", "名字&=%\"'"}, {"avatar", "headIcon_2"}, {"gender", "0"}, {"country", "中国"}, {"province", ""}, {"city", ""}}},
        {"game/start", {{"stage", "0"}}},
        {"game/play", {{"play_id", "none"}, {"win", "1"}, {"stage", "0"}, {"kill", "1"}, {"item", "0"}, {"exp", "1"}, {"reward_entities", ""}, {"drop_ids", ""}}},
        {"sign/sign", {{"reward_item", "1000"}, {"reward_num", "100"}, {"video", "0"}}},
        {"theme/buy", {{"id", "1002"}, {"consume_entities", "2000:50"}}},
        {"theme/equip", {{"id", "1001"}}},
        {"lottery/lottery", {{"consume_entities", "1000:0"}, {"channel", "video"}}},
        {"/fission/vd", {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", ""}}},
        {"fission/vd", {{"reward_item", "1000"}, {"reward_num", "100"}, {"channel", ""}}},
        {"/fission/deduct", {{"item", "1000"}, {"num", "10"}}},
        {"/client/set", {{"key", "soundIsUse"}, {"val", "1' OR '1'='1"}, {"type", "string"}}},
        {"/client/get", {}},
        {"/mall/buy", {{"id", "3"}, {"consume_entities", "2000:20"}, {"channel", "money"}}},
        {"/mall/refresh", {{"consume_entities", ""}, {"channel", "video"}}},
        {"/box/open", {{"id", "1"}, {"index", "0"}, {"channel", "video"}}},
        {"/ranking/get", {{"flag", "level"}, {"n", "50"}}},
        {"/achievement/getRewards", {{"type", "9"}}},
        {"/fission/drop", {{"reward_entities", ""}, {"drop_ids", ""}, {"consume_entities", ""}, {"channel", "video:lottry"}}},
        {"/fission/levelreward", {}},
        {"theme/fission", {{"id", "1"}, {"channel", "video"}}},
    };
    return calls;
}

class ServerEveryCall : public ServerTest {};

}  // namespace

TEST_F(ServerEveryCall, AccessKeyAndTokenGuardEveryCall) {
    std::string t = TokenFor("guard");
    for (const auto& c : Calls()) {
        // The token is valid here, so a 10002 below can only come from the access key. Prefixing a
        // slash turns an entry such as /fission/vd into //fission/vd, which must be guarded as
        // well.
        std::string q = EncodedQuery(t, WithT(c.params));
        EXPECT_EQ(Raw(std::string("/") + c.path, q, q, "WrongKey00000").Code(), "10002") << c.path;
        EXPECT_EQ(Raw(std::string("/") + c.path, q, q, "", false).Code(), "10002") << c.path;
        // The access key has already been checked for this path; only the token checks are
        // skipped.
        if (std::string(c.path) == "theme/fission") continue;  // not offered to anyone
        EXPECT_EQ(Encoded(c.path, "forged-token-0000000000", c.params).Code(), "10001") << c.path;
        EXPECT_EQ(Plain(c.path, "", c.params).Code(), "10001") << c.path;
    }
}

TEST_F(ServerEveryCall, BothBodyFormsGiveTheSameAnswers) {
    // Each form gets an account of its own, so both start from the same state and neither sees the
    // other's purchases or claims.
    std::string plain = TokenFor("plain-form");
    std::string encoded = TokenFor("encoded-form");
    // The second round repeats the calls on accounts the first has already changed, so answers to
    // repeated calls are compared too.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : Calls()) {
            Answer p = Plain(c.path, plain, c.params);
            Answer e = Encoded(c.path, encoded, c.params);
            // The claim names no prize the fixture's wheel holds, so it is refused as a mismatch.
            if (std::string(c.path) != "/fission/drop") {
                // Checking the plain answer is enough, since the next line requires the encoded
                // one to carry the same code.
                EXPECT_NE(p.Code(), "10003") << c.path << " " << p.text;
            }
            EXPECT_EQ(p.Code(), e.Code()) << c.path << "\n" << p.text << "\n" << e.text;
            EXPECT_EQ(p.Message(), e.Message()) << c.path;
        }
    }
    // What the plain form stored arrived verbatim.
    Answer back = Login("plain-form");
    // The nickname holds &, = and %, which separate or escape fields in an encoded query, so
    // splitting or decoding the value once too often would change it here.
    EXPECT_EQ(rt::MemberText(back.json["user_base"], "nickname"), "名字&=%\"'");
    EXPECT_EQ(rt::MemberText(back.json["user_client"], "soundIsUse"), "1' OR '1'='1");
    // The user object is taken by value, so erasing works on a copy. The id and the times differ
    // between any two accounts; whatever remains must be equal as dumped text.
    auto comparable = [](rt::Json user) {
        for (const char* k : {"user_id", "last_login_time", "first_game_time", "last_game_time", "last_action_time"}) user.erase(k);
        return rt::Dump(user);
    };
    EXPECT_EQ(comparable(back.json["user"]), comparable(Login("encoded-form").json["user"]))
        << "the same calls left the two accounts alike";
}

// The list of calls is what the server dispatches on: each entry reaches its
// handler (here stopped by the token check, which runs after the handler is
// found), a call the list does not offer is refused as such, and a path the
// list lacks is no call at all.
TEST_F(ServerEveryCall, EveryCallOfTheListReachesItsHandler) {
    for (const calls::Call* c : calls::kAll) {
        SCOPED_TRACE(std::string(c->path));
        Answer a = Plain(std::string(c->path), "forged-token-0000000000", {});
        if (c->answer == calls::Answer::Login) {
            EXPECT_EQ(a.Code(), "10003");  // no device code
        } else if (!c->offered) {
            EXPECT_EQ(a.Code(), "10404");
            EXPECT_EQ(a.status, 200);
        } else {
            EXPECT_EQ(a.Code(), "10001");
        }
    }
    Answer unknown = Plain("mall/steal", "forged-token-0000000000", {});
    EXPECT_EQ(unknown.Code(), "10404");
    EXPECT_EQ(unknown.status, 404);
}
