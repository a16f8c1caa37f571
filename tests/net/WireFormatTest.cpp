// What the backend and the platform service receive, byte for byte.

#include "frame/TextManager.h"
#include "net/NetCodec.h"
#include "net/NetTestSupport.h"

#include <gmock/gmock.h>

using namespace nettest;
using ::testing::ElementsAre;

namespace {

// Standard Base64 decoding for checking what was sent.
std::string Unbase64(const std::string& in) {
    static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // `bits` is the number of collected bits beyond one full byte, so it starts at -8 and each
    // character adds 6. For "TWFu" it goes to -2 after T and to 4 after W; then val is 19 * 64 +
    // 22 = 1238, and 1238 >> 4 gives 77, the letter M. Taking 8 off leaves -4 for the next round.
    int val = 0, bits = -8;
    for (char c : in) {
        // Padding ends the data; leftover bits that do not fill a byte are dropped.
        if (c == '=') break;
        auto p = a.find(c);
        // This text is not JSON, so a bad character ends up as a null result in EncodedJson.
        if (p == std::string::npos) return "<bad base64>";
        val = (val << 6) + static_cast<int>(p);
        bits += 6;
        if (bits >= 0) {
            // Older bits stay in `val`, so the mask cuts out just the byte that has become
            // complete.
            out += static_cast<char>((val >> bits) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

// The JSON object inside an encoded-form query ("token=T&_r=xxxx<base64>").
rt::Json EncodedJson(const std::string& query, std::string* filler = nullptr) {
    auto r = query.find("_r=");
    // A plain-form query has no such parameter and gives null instead of failing here.
    if (r == std::string::npos) return nullptr;
    // Skips the three characters of "_r=". In "token=T&_r=" the name starts at 8, so the value
    // starts at 11 and runs to the end of the query.
    std::string value = query.substr(r + 3);
    if (filler) *filler = value.substr(0, 4);
    // The four filler characters are not part of the Base64. A value shorter than four makes
    // substr throw std::out_of_range, which fails the test.
    auto json = rt::ParseJsonObject(Unbase64(value.substr(4)));
    return json ? *json : rt::Json(nullptr);
}

class WireFormat : public NetTest {};

}  // namespace

TEST_F(WireFormat, PlainCallSendsTheQueryInTheAddressAndAsTheBodyWithHeadersInOrder) {
    LoggedIn();
    Outcome o;
    Net().Send<calls::ThemeEquip>(o.Hear(), 5);
    ASSERT_TRUE(RunUntil([&] { return o.Done(); }));
    auto reqs = capture.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    // The time is the fixture's pinned clock, so the whole address can be compared as fixed text.
    EXPECT_EQ(reqs[0].target, "/theme/equip?token=T&t=1700000000&id=5");
    EXPECT_EQ(reqs[0].body, "token=T&t=1700000000&id=5");
    // Only what HTTP needs around our two headers, which keep their order.
    EXPECT_THAT(reqs[0].HeaderNames(), ElementsAre("Host", "Content-Type", "sKey", "Content-Length"));
    EXPECT_EQ(reqs[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].Header("sKey"), NetSettings::Current().accessKey);
    EXPECT_EQ(o.completes.size(), 1u);
}

TEST_F(WireFormat, EncodedCallCarriesFourAlphabetCharactersAndBase64OfTheJson) {
    LoggedIn();
    Outcome o;
    Net().Send<calls::GameStart>(o.Hear(), 0);
    ASSERT_TRUE(RunUntil([&] { return o.Done(); }));
    auto req = capture.Requests().at(0);
    EXPECT_EQ(req.Path(), "/game/start");
    EXPECT_EQ(req.body, req.Query());
    // The token stays readable in front, while the time moves into the encoded part.
    ASSERT_EQ(req.Query().rfind("token=T&_r=", 0), 0u) << req.Query();
    std::string filler;
    rt::Json json = EncodedJson(req.Query(), &filler);
    // The filler is checked only for characters from the configured alphabet, not for a particular
    // value.
    for (char c : filler) EXPECT_NE(NetSettings::Current().alphabet.find(c), std::string::npos) << filler;
    // The number 0 is sent as the text "0". The names are not in alphabetical order, so comparing
    // the text checks their order as well.
    EXPECT_EQ(rt::Dump(json), R"({"t":"1700000000","stage":"0"})");
    // The exact text of the worked example, after the filler.
    EXPECT_EQ(req.Query().substr(15), NetCodec::base64Encode(R"({"t":"1700000000","stage":"0"})"));
}

TEST_F(WireFormat, EveryCallSendsItsParametersInOrderOnItsPath) {
    LoggedIn("tok-1", R"(,"x":"1")");
    NetManager& n = Net();
    // One call and what must arrive for it: `issue` sends it, `encoded` selects the form that is
    // checked, and `params` lists names and values in the order expected on the wire.
    struct Case {
        std::function<void()> issue;
        std::string path;
        bool encoded;
        std::vector<std::pair<std::string, std::string>> params;
    };
    const std::string t = "1700000000";
    // ConfigTable is the one call without the time, and it names the token as a parameter of its
    // own. Paths with a double slash are expected exactly like that, so they must not be tidied up
    // here.
    std::vector<Case> cases = {
        {[&] { n.Send<calls::ConfigTable>(nullptr, "tok-1", "V1", "V1"); }, "/config/table", false,
         {{"token", "tok-1"}, {"version", "V1"}, {"v", "V1"}}},
        {[&] { n.Send<calls::UserAuth>(nullptr, "n", "headIcon_2", "0", "c", "p", "ci"); }, "/user/auth", false,
         {{"t", t}, {"nickname", "n"}, {"avatar", "headIcon_2"}, {"gender", "0"}, {"country", "c"}, {"province", "p"}, {"city", "ci"}}},
        {[&] { n.Send<calls::GameEnd>(nullptr, "", "0", 0, 3, 2, 37.5f, "13001:1", "g1"); }, "/game/play", true,
         {{"t", t}, {"play_id", ""}, {"win", "0"}, {"stage", "0"}, {"kill", "3"}, {"item", "2"}, {"exp", "37.5"},
          {"reward_entities", "13001:1"}, {"drop_ids", "g1"}}},
        {[&] { n.Send<calls::ThemeFission>(nullptr, 9, "video"); }, "/theme/fission", true, {{"t", t}, {"id", "9"}, {"channel", "video"}}},
        {[&] { n.Send<calls::ThemeBuy>(nullptr, 1001, "1000:500"); }, "/theme/buy", true,
         {{"t", t}, {"id", "1001"}, {"consume_entities", "1000:500"}}},
        {[&] { n.Send<calls::FissionVideo>(nullptr, "1000", "200", "video"); }, "//fission/vd", true,
         {{"t", t}, {"reward_item", "1000"}, {"reward_num", "200"}, {"channel", "video"}}},
        {[&] { n.Send<calls::FissionDeduct>(nullptr, "2000", "80"); }, "//fission/deduct", true,
         {{"t", t}, {"item", "2000"}, {"num", "80"}}},
        {[&] { n.Send<calls::ClientSet>(nullptr, "musicIsUse", "1", "string"); }, "//client/set", false,
         {{"t", t}, {"key", "musicIsUse"}, {"val", "1"}, {"type", "string"}}},
        {[&] { n.Send<calls::ClientGet>(nullptr); }, "//client/get", false, {{"t", t}}},
        {[&] { n.Send<calls::MallBuy>(nullptr, 3, "2000:10", "money"); }, "//mall/buy", true,
         {{"t", t}, {"id", "3"}, {"consume_entities", "2000:10"}, {"channel", "money"}}},
        {[&] { n.Send<calls::MallRefresh>(nullptr, "", "video"); }, "//mall/refresh", true,
         {{"t", t}, {"consume_entities", ""}, {"channel", "video"}}},
        {[&] { n.Send<calls::BoxOpen>(nullptr, 13, 2, "video"); }, "//box/open", true,
         {{"t", t}, {"id", "13"}, {"index", "2"}, {"channel", "video"}}},
        {[&] { n.Send<calls::RankingGet>(nullptr, "level", 50); }, "//ranking/get", true, {{"t", t}, {"flag", "level"}, {"n", "50"}}},
        {[&] { n.Send<calls::Sign>(nullptr, "", "", 1); }, "/sign/sign", true,
         {{"t", t}, {"reward_item", ""}, {"reward_num", ""}, {"video", "1"}}},
        {[&] { n.Send<calls::AchievementRewards>(nullptr, 4); }, "//achievement/getRewards", false, {{"t", t}, {"type", "4"}}},
        {[&] { n.Send<calls::Lottery>(nullptr, "2000:20", "diamond"); }, "/lottery/lottery", true,
         {{"t", t}, {"consume_entities", "2000:20"}, {"channel", "diamond"}}},
        {[&] { n.Send<calls::FissionDrop>(nullptr, "1000:5", "g2", "2000:1", "video"); }, "//fission/drop", true,
         {{"t", t}, {"reward_entities", "1000:5"}, {"drop_ids", "g2"}, {"consume_entities", "2000:1"}, {"channel", "video"}}},
        {[&] { n.Send<calls::LevelReward>(nullptr, 7); }, "//fission/levelreward", false, {{"t", t}, {"level", "7"}}},
    };
    // Nothing has been sent until now. The calls carry no callbacks, so no answer is merged and
    // the token stays "tok-1" for all of them.
    for (auto& c : cases) c.issue();
    ASSERT_TRUE(Settle());
    // Only the queued calls (they carry the token first) matter here.
    std::vector<CapturedRequest> reqs;
    for (const auto& r : capture.Requests()) {
        // rfind with position 0 matches only at the very start, so it works as a test for the
        // prefix.
        if (r.Query().rfind("token=", 0) == 0) reqs.push_back(r);
    }
    // Collects the start of each address, at most 40 characters, so that a wrong count shows which
    // calls arrived.
    std::string seen;
    for (const auto& r : reqs) seen += r.target.substr(0, 40) + "\n";
    // Must stop the test on a difference, because the loop below uses the same index for both
    // lists. They line up because the queue sends one call at a time in the order issued.
    ASSERT_EQ(reqs.size(), cases.size()) << seen;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const auto& r = reqs[i];
        EXPECT_EQ(r.Path(), cases[i].path);
        EXPECT_EQ(r.body, r.Query());
        if (cases[i].encoded) {
            ASSERT_EQ(r.Query().rfind("token=tok-1&_r=", 0), 0u) << r.Query();
            // Built in the listed order and compared as text, so a parameter in the wrong place
            // fails just like a wrong value.
            rt::Json want = rt::Json::object();
            for (const auto& [k, v] : cases[i].params) want[k] = v;
            EXPECT_EQ(rt::Dump(EncodedJson(r.Query())), rt::Dump(want));
        } else {
            // The token always leads. For ConfigTable this gives
            // "token=tok-1&token=tok-1&version=V1&v=V1", with the token twice.
            std::string want = "token=tok-1";
            for (const auto& [k, v] : cases[i].params) want += "&" + k + "=" + v;
            EXPECT_EQ(r.Query(), want);
        }
    }
}

TEST_F(WireFormat, ValuesThatWouldChangeTheShapeOfARequestArriveIntact) {
    LoggedIn();
    // Holds characters that separate or escape in a query or in JSON, plus one of several UTF-8
    // bytes. In the plain form the part "%2+" has to become "%252%2B": the percent sign and the
    // plus are encoded, the digit stays.
    const std::string nasty = "a&b=c d%2+\"\\#中";
    Net().Send<calls::UserAuth>(nullptr, nasty, "headIcon_1", "0", "中国", "", "");
    Net().Send<calls::FissionVideo>(nullptr, nasty, "1", "中国");
    ASSERT_TRUE(Settle());
    auto reqs = capture.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    // Plain form: percent-encoded, unreserved characters as they are.
    EXPECT_EQ(reqs[0].Query(),
              "token=T&t=1700000000&nickname=a%26b%3Dc%20d%252%2B%22%5C%23%E4%B8%AD&avatar=headIcon_1&gender=0"
              "&country=%E4%B8%AD%E5%9B%BD&province=&city=");
    // Encoded form: JSON-escaped, and the Base64 covers the UTF-8 bytes.
    rt::Json json = EncodedJson(reqs[1].Query());
    ASSERT_TRUE(json.is_object());
    // The members are the time, the item, the number and the channel; a larger count would mean
    // that the value had broken out of its string.
    EXPECT_EQ(json.size(), 4u);
    EXPECT_EQ(json["reward_item"], nasty);
    EXPECT_EQ(json["channel"], "中国");
}

TEST_F(WireFormat, NumbersAreDecimalText) {
    EXPECT_EQ(NetManager::FloatText(37.5f), "37.5");
    // Whole numbers lose the decimal point altogether, unlike std::to_string, which would write
    // "500.000000".
    EXPECT_EQ(NetManager::FloatText(500.0f), "500");
    EXPECT_EQ(NetManager::FloatText(0.0f), "0");
    // 0.1f is not exactly 0.1 and widens to about 0.10000000149, so the text must be the short
    // form that stands for the float.
    EXPECT_EQ(NetManager::FloatText(0.1f), "0.1");
}

TEST_F(WireFormat, LoginQueryHasNoTokenEncodesItsValuesAndKeepsTheDollarAfterDevice) {
    NetAccount& a = NetAccount::CurAccount();
    Net();  // creates the device code
    // The ampersand would start a new parameter if it were sent as it is; it is expected as
    // "x%26y".
    a.NickName = "x&y";
    capture.Reply(200, R"({"code":"1","message":"no"})");
    Net().LoadNimb("open id/1");
    // The login goes out without an Outcome to listen to, so the wait watches the server's count
    // and the HTTP client directly.
    ASSERT_TRUE(RunUntil([&] { return capture.Count() == 1 && rt::HttpClient::Default().InFlight() == 0; }));
    auto req = capture.Requests().at(0);
    const std::string q =
        "code=open%20id%2F1&nickname=x%26y&avatar=&gender=&country=%E4%B8%AD%E5%9B%BD&province=&city=&device=$"
        "&share_id=&scene=&v=1.0.0";
    EXPECT_EQ(req.target, "/user/login?" + q);
    // The same text serves as query and as body, as it does for the queued calls.
    EXPECT_EQ(req.body, q);
    EXPECT_THAT(req.HeaderNames(), ElementsAre("Host", "Content-Type", "sKey", "Content-Length"));
}

TEST_F(WireFormat, ALoginWithoutANameNamesANewAccountInTheLanguageShownExceptTheBackendsOwn) {
    Net();  // the managers, the text manager in Chinese among them
    for (const char* language : {"zh", "en"}) {
        // Changes the language of the managers that already exist, so the login has to look up the
        // name at the time it is sent.
        TextManager::Instance()->Load(language);
        capture.Reply(200, R"({"code":"1","message":"no"})");
        // The server keeps the requests of earlier rounds, so each round waits for one more than
        // it found.
        const std::size_t before = capture.Count();
        Net().LoadNimb("c");
        ASSERT_TRUE(RunUntil([&] { return capture.Count() == before + 1 && rt::HttpClient::Default().InFlight() == 0; }));
        const std::string target = capture.Requests().back().target;
        // The closing ampersand matters: "&nickname=&" matches only an empty name, whereas without
        // it any name would pass.
        const char* sent = language == std::string("zh") ? "&nickname=&" : "&nickname=Mystery%20Hero&";
        EXPECT_NE(target.find(sent), std::string::npos) << language << ": " << target;
    }
}

TEST_F(WireFormat, SdkBodiesAndHeadersAreExact) {
    TesselSDK& sdk = Sdk();
    sdk.NET_reqLogin(nullptr, nullptr, "");
    sdk.NET_pushEvents(nullptr, nullptr, "e1", "d", "3");
    sdk.NET_reqConfig(nullptr, nullptr);
    // Waits for all three requests, so the indexes 0 to 2 below exist and follow the order of the
    // calls.
    ASSERT_TRUE(RunUntil([&] { return capture.Count() == 3 && !sdk.isRunning; }));
    auto reqs = capture.Requests();
    EXPECT_EQ(reqs[0].target, "/default/login/reqLogin");
    // Compared as raw text, because the spaces around the commas and inside some values are part
    // of what is expected.
    EXPECT_EQ(reqs[0].body,
              R"({"openid": "nimb_1122334455" ,"nickname": " " ,"headicon": ""  ,"channel": ""  ,"sourceOpenid": "" })");
    EXPECT_THAT(reqs[0].HeaderNames(), ElementsAre("Host", "Content-Type", "appid", "Content-Length"));
    EXPECT_EQ(reqs[0].Header("appid"), "android_brax_official");
    EXPECT_EQ(reqs[1].target, "/collect/pushEvents");
    EXPECT_EQ(reqs[1].body,
              R"({"appid": "android_brax_official" ,"uuid": "nimb_1122334455 " ,"channel": ""  ,"list": "[{"eventId": "e1" ,"detail": "d " ,"extraNum": "3" }]"})");
    EXPECT_EQ(reqs[2].target, "/default/lobby/reqConfig");
    EXPECT_EQ(reqs[2].body, R"({"param": "["ShareFailContent"]"})");
}

TEST_F(WireFormat, SdkAddressesComeFromTheirOwnSettings) {
    // A second server that receives only the events, so a request sent to the wrong address shows
    // up in the counts.
    CaptureServer events;
    // Set before Sdk() creates the managers. The request path is added directly to this address,
    // so it ends with a slash: "log/" and "collect/pushEvents" become "/log/collect/pushEvents".
    NetSettings::Current().sdkEventUrl = events.Base() + "log/";
    TesselSDK& sdk = Sdk();
    sdk.NET_reqLogin(nullptr, nullptr, "p1");
    sdk.NET_pushEvents(nullptr, nullptr, "e", "d", "1");
    ASSERT_TRUE(RunUntil([&] { return capture.Count() == 1 && events.Count() == 1 && !sdk.isRunning; }));
    EXPECT_EQ(capture.Requests().at(0).target, "/default/login/reqLogin");
    // The id given to the login is sent as the openid; with an empty one, as in the test above,
    // the client's own id stands there.
    EXPECT_NE(capture.Requests().at(0).body.find("\"openid\": \"p1\""), std::string::npos);
    EXPECT_EQ(events.Requests().at(0).target, "/log/collect/pushEvents");
}
