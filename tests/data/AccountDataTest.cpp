/*
 * Tests how an account snapshot is built from a JSON login answer, changed by later answers, and
 * read back through getters. Most cases pass a small document to the AccountData constructor or
 * UpdateAccountData, then check values, fallbacks, log lines and how often the money event was
 * raised. The event listener belongs to the fixture and is registered before any snapshot exists,
 * so the login's own raise is counted too. The later groups check the enum names, the hand-over of
 * server configuration to the scene's DataManager, and the numeric readers for settings.
 */
#include "DataTestSupport.h"
#include "support/TestEngine.h"

#include "app/Boot.h"
#include "data/AccountData.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

// Counts Update_AllSceneMoney raises.
struct MoneyListener : rt::Object {
    // Building a snapshot from an answer raises the event as well, so tests that count later
    // raises set this back to 0 after construction.
    int calls = 0;
    void Fun(EventArg) { ++calls; }
};

// Value types are mixed on purpose: money is a number and diamond is text, yet both must read back
// as text. The middle box slot is empty, which shows that slot ids come from position, and attrs
// is an empty list where other answers send an object.
const char* kLogin = R"({
    "code": 0, "day_first": "1", "token": "tok-1", "table_version": "v7", "city_deny": "false", "t": "1700000000",
    "app_setting": {"GameEndTime": "2", "MatckTime": "1:4"},
    "user": {"user_id": 42, "money": 1500, "diamond": "30", "stage": 2, "level": 3, "exp": 120,
             "equip_themes": {"1": 1, "1000": 101}, "get_themes": [1, 101, 102],
             "attrs": [], "items": {"1": 3, "7": "5"}, "box": [[13001, 1600000000], [], [13002, 1700000000]]},
    "user_base": {"nickname": "阿强", "avatar": "headIcon_7"},
    "user_sign": {"sign_days": 3},
    "user_client": {"musicIsUse": "1", "TianFu_1": "2"},
    "user_video": {"detail": "{\"lottry\":1}"},
    "user_mall": {"suipian_products": [11, 12], "buyed": []}
})";

class AccountDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests provoke log lines on purpose. This keeps them off stderr, while LogCapture
        // can still find them.
        rt::SetLogToStderr(false);
        EventManager::ResetForTests();
        // The registration holds the address of the fixture's listener, so TearDown resets the
        // event manager before that member is destroyed.
        EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, &listener,
                                  EventDele::Of<&MoneyListener::Fun>(&listener));
    }
    void TearDown() override { EventManager::ResetForTests(); }
    MoneyListener listener;
};

TEST_F(AccountDataTest, LoginAnswerBuildsTheSnapshot) {
    // The capture has to exist before the snapshot, because the user id line is logged during
    // construction.
    rt::LogCapture cap;
    AccountData a(kLogin);
    EXPECT_EQ(a.MToken(), "tok-1");
    EXPECT_EQ(a.MTable_version(), "v7");
    EXPECT_EQ(a.MDay_first(), "1");
    EXPECT_FALSE(a.MCity_deny());
    EXPECT_EQ(a.MT(), "1700000000");
    EXPECT_TRUE(cap.Contains("用户id-->>>42"));
    EXPECT_EQ(listener.calls, 1);

    EXPECT_EQ(a.GetUser(Account_UserType::money), "1500");
    EXPECT_EQ(a.GetUser(Account_UserType::diamond), "30");
    EXPECT_EQ(a.GetUser(Account_UserType::vmoney), "0");  // absent member
    EXPECT_EQ(a.GetSign(Account_User_SignType::sign_days), "3");
    // A list member is returned as compact JSON text, so the space in the source "[11, 12]" is
    // gone.
    EXPECT_EQ(a.GetUser_Mall(Account_User_MallType::suipian_products), "[11,12]");
    EXPECT_EQ(a.GetUser_Client("musicIsUse"), "1");
    // Absent values differ by section: a missing client key reads as "0", while a missing app
    // setting further down reads as an empty string.
    EXPECT_EQ(a.GetUser_Client("soundIsUse"), "0");
    EXPECT_EQ(a.Mapp_setting()["GameEndTime"], "2");
    EXPECT_EQ(a.GetApp_setting("MatckTime"), "1:4");
    EXPECT_EQ(a.GetApp_setting("PlaneTweenTime"), "");
    // The detail member is text that happens to hold JSON. It comes back unescaped once and
    // otherwise as it was sent.
    EXPECT_EQ(a.Muser_video()["detail"], R"({"lottry":1})");

    EXPECT_EQ(a.HasEquipThemeBySkinType(1), 1);
    EXPECT_EQ(a.HasEquipThemeBySkinType(1000), 101);
    EXPECT_TRUE(a.HasThemeById(102));
    EXPECT_FALSE(a.HasThemeById(201));
    EXPECT_EQ(a.GetUser_itemsById(7), 5);
    EXPECT_EQ(a.GetUser_itemsById(2), 0);
    EXPECT_EQ(a.GetUser_attrsByKey("anything"), "0");
    // Each entry is slot&id&time. The empty slot 1 yields no entry but still takes its index, so
    // the third element is reported as slot 2.
    EXPECT_EQ(a.GetUser_boxList(), (std::vector<std::string>{"0&13001&1600000000", "2&13002&1700000000"}));
}

// The backend may send the flag as text or as a JSON boolean (whose text form
// is "True"): either spelling of true denies, anything else does not.
TEST_F(AccountDataTest, CityDenyIsTrueForTrueAsTextOrBooleanInAnyCase) {
    // The comparison ignores case but does not trim: "TRUE" denies and "true " with a trailing
    // space does not. "1" is not a spelling of true, and a missing flag means false.
    const std::pair<const char*, bool> cases[] = {
        {R"({"city_deny":"true"})", true},   {R"({"city_deny":true})", true},   {R"({"city_deny":"TRUE"})", true},
        {R"({"city_deny":"1"})", false},     {R"({"city_deny":"false"})", false}, {R"({"city_deny":false})", false},
        {R"({"city_deny":"true "})", false}, {R"({})", false}};
    for (const auto& [text, expect] : cases) EXPECT_EQ(AccountData(text).MCity_deny(), expect) << text;
}

TEST_F(AccountDataTest, AnAnswerReplacesOnlyTheSectionsItCarries) {
    AccountData a(kLogin);
    listener.calls = 0;
    ASSERT_TRUE(a.UpdateAccountData(
        R"({"code":0,"user":{"user_id":42,"money":99,"equip_themes":{"1":2,"1001":201},"get_themes":[1,2,201]}})"));
    EXPECT_EQ(a.GetUser(Account_UserType::money), "99");
    EXPECT_EQ(a.GetUser(Account_UserType::diamond), "0");  // the whole section was replaced
    EXPECT_EQ(a.HasEquipThemeBySkinType(1), 2);
    EXPECT_TRUE(a.HasThemeById(201));
    // The lists derived from the user section are rebuilt with it. This answer has no box and no
    // items, so the login's entries disappear instead of lingering.
    EXPECT_TRUE(a.GetUser_boxList().empty());
    EXPECT_EQ(a.GetUser_itemsById(1), 0);
    // Sections the answer did not carry stay as they were.
    EXPECT_EQ(a.GetSign(Account_User_SignType::sign_days), "3");
    EXPECT_EQ(a.GetUser_Base_NickName(), "阿强");
    EXPECT_EQ(a.GetUser_Client("TianFu_1"), "2");
    // Login-only members are never taken from later answers.
    ASSERT_TRUE(a.UpdateAccountData(R"({"token":"other","table_version":"v8"})"));
    EXPECT_EQ(a.MToken(), "tok-1");
    EXPECT_EQ(a.MTable_version(), "v7");
    // Both accepted answers raise the event, including the second one, which changed neither of
    // the values it carried.
    EXPECT_EQ(listener.calls, 2);
}

TEST_F(AccountDataTest, EmptyClientStoreLeavesThePreviousValues) {
    AccountData a(kLogin);
    // An empty list, sent directly or as the text "[]", counts as nothing to store. An object
    // replaces the whole store, so after the last update TianFu_1 reads "0" although that answer
    // never mentioned it.
    ASSERT_TRUE(a.UpdateAccountData(R"({"user_client":[]})"));
    EXPECT_EQ(a.GetUser_Client("musicIsUse"), "1");
    ASSERT_TRUE(a.UpdateAccountData(R"({"user_client":"[]"})"));
    EXPECT_EQ(a.GetUser_Client("musicIsUse"), "1");
    ASSERT_TRUE(a.UpdateAccountData(R"({"user_client":{"musicIsUse":"0"}})"));
    EXPECT_EQ(a.GetUser_Client("musicIsUse"), "0");
    EXPECT_EQ(a.GetUser_Client("TianFu_1"), "0");
}

TEST_F(AccountDataTest, BoxSlotsBecomeSlotIdAndTimeEntries) {
    struct Case {
        const char* box;
        std::vector<std::string> entries;
    };
    // The slot id is the array index or the object key, and entries keep the document's order, so
    // key "3" stays ahead of "1". The box or a single slot may also arrive as text. Unusable
    // elements are skipped but still counted: in [[13001, 1], 7, "x", [13003, 3]] the last one is
    // slot 3.
    const Case cases[] = {
        {R"([[], [13002, 1700000000]])", {"1&13002&1700000000"}},
        {R"({"0": [13001, 1600000000]})", {"0&13001&1600000000"}},
        {R"({"3": [13004, 5], "1": "[13001,6]"})", {"3&13004&5", "1&13001&6"}},
        {R"([[13001, 1], 7, "x", [13003, 3]])", {"0&13001&1", "3&13003&3"}},
        {R"("[[13001,1],[]]")", {"0&13001&1"}},
        {R"([])", {}},
        {R"({"2": 5, "4": []})", {}},
        {R"("junk")", {}},
        {R"(12)", {}},
    };
    for (const auto& c : cases) {
        AccountData a;
        // The two theme members are needed even though they are empty, since a user section
        // lacking either is refused as a whole and its box would never be read.
        std::string answer = std::string(R"({"user":{"equip_themes":{},"get_themes":[],"box":)") + c.box + "}}";
        ASSERT_TRUE(a.UpdateAccountData(answer)) << c.box;
        EXPECT_EQ(a.GetUser_boxList(), c.entries) << c.box;
    }
}

TEST_F(AccountDataTest, AvatarAndNicknameFallBacks) {
    struct Case {
        const char* base;
        const char* avatar;
        const char* nick;
    };
    // A web address or an empty avatar falls back to headIcon_0. For the nickname, an empty string
    // is kept as sent, and the default name is used when the member is missing.
    const Case cases[] = {
        {R"({"avatar":"headIcon_7","nickname":"小明"})", "headIcon_7", "小明"},
        {R"({"avatar":"https://x/y.png","nickname":""})", "headIcon_0", ""},
        {R"({"avatar":""})", "headIcon_0", "神秘玩家"},
        {R"({})", "headIcon_0", "神秘玩家"},
    };
    for (const auto& c : cases) {
        AccountData a;
        ASSERT_TRUE(a.UpdateAccountData(std::string(R"({"user_base":)") + c.base + "}"));
        EXPECT_EQ(a.GetUser_Base_Avatar(), c.avatar) << c.base;
        EXPECT_EQ(a.GetUser_Base_NickName(), c.nick) << c.base;
    }
}

TEST_F(AccountDataTest, NothingEquippedInAGroupIsMinusOneWithALogLine) {
    AccountData a(kLogin);
    // Capturing starts after the login, so the line found below comes from the failed lookup.
    rt::LogCapture cap;
    EXPECT_EQ(a.HasEquipThemeBySkinType(1003), -1);
    EXPECT_TRUE(cap.Contains("HasEquipThemeBySkinType-->>不包含-->>1003"));
}

TEST_F(AccountDataTest, BrokenSectionsKeepThePreviousSnapshot) {
    struct Case {
        const char* what;
        const char* answer;
    };
    // Several of these answers carry money 1 next to the broken part. The money check below still
    // expects 1500, which proves that a refused section is dropped whole and not merged in part.
    const Case cases[] = {
        {"user without equip_themes", R"({"user":{"money":1,"get_themes":[1]}})"},
        {"user without get_themes", R"({"user":{"money":1,"equip_themes":{"1":1}}})"},
        {"equip_themes not an object", R"({"user":{"money":1,"equip_themes":[1],"get_themes":[1]}})"},
        {"user not an object", R"({"user":[1,2]})"},
        {"user a number", R"({"user":5})"},
        {"user text that is no object", R"({"user":"oops"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh login for each case keeps one refused section from hiding the effect of another.
        AccountData a(kLogin);
        rt::LogCapture cap;
        // The result tells whether the answer itself could be read. A section that is refused
        // inside a readable answer still gives true, and the log line is the sign that old data
        // was kept.
        EXPECT_TRUE(a.UpdateAccountData(c.answer));
        EXPECT_EQ(a.GetUser(Account_UserType::money), "1500");
        EXPECT_EQ(a.HasEquipThemeBySkinType(1000), 101);
        EXPECT_EQ(a.GetUser_boxList().size(), 2u);
        EXPECT_TRUE(cap.Contains("保留原数据"));
    }
    AccountData a(kLogin);
    EXPECT_TRUE(a.UpdateAccountData(R"({"user_sign":[],"app_setting":"nope"})"));
    EXPECT_EQ(a.GetSign(Account_User_SignType::sign_days), "3");
    EXPECT_EQ(a.GetApp_setting("GameEndTime"), "2");
    // Text that is no JSON object changes nothing and raises nothing.
    listener.calls = 0;
    EXPECT_FALSE(a.UpdateAccountData("<html>502</html>"));
    EXPECT_FALSE(a.UpdateAccountData("[1,2]"));
    // A number the reader cannot hold is a refused answer, not a crash.
    EXPECT_FALSE(a.UpdateAccountData(R"({"user":{"money":1e999}})"));
    // Here the unreadable number sits inside a section sent as text. The outer document parses, so
    // the answer is accepted and only the user section is refused.
    EXPECT_TRUE(a.UpdateAccountData(R"({"user":"{\"money\":1e999}"})"));
    // The three refused answers raise nothing, and the accepted one just above accounts for the
    // single raise.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(a.GetUser(Account_UserType::money), "1500");
}

TEST_F(AccountDataTest, SectionsMayArriveAsTextOfTheirObject) {
    AccountData a;
    // Text is unpacked at two levels: user is a string holding an object, and inside it
    // equip_themes and get_themes are strings again.
    ASSERT_TRUE(a.UpdateAccountData(
        R"({"user":"{\"money\":7,\"equip_themes\":\"{\\\"1\\\":3}\",\"get_themes\":\"[3]\"}"})"));
    EXPECT_EQ(a.GetUser(Account_UserType::money), "7");
    EXPECT_EQ(a.HasEquipThemeBySkinType(1), 3);
    EXPECT_TRUE(a.HasThemeById(3));
}

TEST_F(AccountDataTest, MalformedMembersOfDerivedViewsAreSkipped) {
    AccountData a;
    // A theme or item pair needs a whole number on both sides, so "1":"x" and "y":2 are dropped
    // while 1002 survives. In the list, "a" and 2.5 go and 1 and 3 stay. The attrs values are kept
    // as text, so 3 reads back as "3".
    ASSERT_TRUE(a.UpdateAccountData(
        R"({"user":{"equip_themes":{"1":"x","y":2,"1002":301},"get_themes":[1,"a",2.5,3],"items":{"4":"z","5":2},"attrs":{"k":"v","n":3}}})"));
    EXPECT_EQ(a.MUser_Equip_themesDic(), (std::map<int, int>{{1002, 301}}));
    EXPECT_EQ(a.MUser_Get_themesDic(), (std::vector<int>{1, 3}));
    EXPECT_EQ(a.MUser_itemsDic(), (std::map<int, int>{{5, 2}}));
    EXPECT_EQ(a.GetUser_attrsByKey("k"), "v");
    EXPECT_EQ(a.GetUser_attrsByKey("n"), "3");
}

TEST_F(AccountDataTest, EmptySnapshotAnswersAbsentValues) {
    // No answer has been loaded, so every getter here must work from its fallback alone.
    AccountData a;
    EXPECT_EQ(a.GetUser(Account_UserType::money), "0");
    EXPECT_EQ(a.GetUser_Client("musicIsUse"), "0");
    EXPECT_EQ(a.GetUser_BaseStr(Account_User_BaseType::openid), "0");
    EXPECT_EQ(a.GetUser_Base_Avatar(), "headIcon_0");
    EXPECT_EQ(a.GetUser_Base_NickName(), "神秘玩家");
    EXPECT_EQ(a.HasEquipThemeBySkinType(1), -1);
    EXPECT_TRUE(a.GetUser_boxList().empty());
}

TEST(AccountEnums, MemberNamesAreTheAnswerKeys) {
    EXPECT_EQ(MemberName(Account_UserType::equip_themes), "equip_themes");
    EXPECT_EQ(MemberName(Account_UserType::level_rewarded), "level_rewarded");
    EXPECT_EQ(MemberName(Account_User_BaseType::device), "device");
    EXPECT_EQ(MemberName(Account_User_lotteryType::fail_times), "fail_times");
    EXPECT_EQ(MemberName(Account_User_MallType::buyed), "buyed");
    EXPECT_EQ(MemberName(Account_User_VideoType::detail), "detail");
    EXPECT_EQ(MemberName(Account_User_InviteType::number_rewarded_time), "number_rewarded_time");
    // A value outside the enumerators has no name and comes back as its decimal digits.
    EXPECT_EQ(MemberName(static_cast<Account_UserType>(77)), "77");
}

// The configuration travels through the snapshot into the scene's DataManager.
class AccountConfigTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so the engine setup must be called explicitly,
        // and it comes before the managers are created.
        EngineTest::SetUp();
        CreateManagers(ManagerSet::Battle);
    }
};

TEST_F(AccountConfigTest, ServerConfigBuildsTheTablesOfTheSceneManager) {
    AccountData a(kLogin);
    // The test needs the scene's DataManager to exist already, because the tables are then read
    // through that instance and not through the snapshot.
    ASSERT_TRUE(a.GetSeverConfig(data_test::ReadOrFail(data_test::ShippedDocumentPath())));
    DataManager* dm = DataManager::Instance();
    ASSERT_TRUE(dm);
    EXPECT_EQ(DataManager::getMe(), dm);
    EXPECT_TRUE(dm->GetMissionConfig(0));
    EXPECT_EQ(a.Mconfig().Text("global"), R"({"lottery_video_times":3})");
    EXPECT_FALSE(a.GetSeverConfig("not json"));
    // A document with a refused table reports the failure (the login does not complete).
    EXPECT_FALSE(a.GetSeverConfig(R"({"theme":[]})"));
}

}  // namespace

namespace {

// The remote-setting readers every caller shares: whole numbers only, a bad or
// missing piece keeps what the caller had.
TEST(AppSettingNumbers, EachPieceIsReadWhenWhollyANumberAndKeptOtherwise) {
    // Pieces are separated by semicolons. The samples cover surrounding spaces, a trailing
    // separator, trailing letters, fractions, infinity and a value too large for an int.
    AccountData a(R"({"code":0,"token":"t","app_setting":{
        "one":"30", "spaced":" 7 ", "neg":"0;-14;10", "short":"3;", "junk":"1.5x", "empty":"",
        "int":"3;4", "frac":"2.5", "huge":"99999999999", "inf":"inf"}})");
    struct Case {
        const char* key;
        int n;
        int read;
        std::vector<float> want;  // from a start of {-1, -1, -1}
    };
    // n is how many pieces the caller asks for and read is how many were stored. Asking "0;-14;10"
    // for 2 stores 0 and -14 and leaves the third slot at -1. "3;" asked for 2 stores one, because
    // its second piece is empty.
    const Case floats[] = {
        {"one", 1, 1, {30, -1, -1}},   {"spaced", 1, 1, {7, -1, -1}}, {"neg", 3, 3, {0, -14, 10}},
        {"neg", 2, 2, {0, -14, -1}},   {"short", 2, 1, {3, -1, -1}},  {"junk", 1, 0, {-1, -1, -1}},
        {"empty", 1, 0, {-1, -1, -1}}, {"absent", 3, 0, {-1, -1, -1}}, {"inf", 1, 0, {-1, -1, -1}},
    };
    for (const Case& c : floats) {
        // The -1 start values make untouched slots visible. The buffer has three elements, so n in
        // the table must not exceed 3.
        std::vector<float> got = {-1, -1, -1};
        EXPECT_EQ(a.GetApp_settingFloats(c.key, got.data(), c.n), c.read) << c.key << " n=" << c.n;
        EXPECT_EQ(got, c.want) << c.key << " n=" << c.n;
    }
    EXPECT_FLOAT_EQ(a.GetApp_settingFloat("one", 5), 30);
    EXPECT_FLOAT_EQ(a.GetApp_settingFloat("junk", 5), 5) << "not wholly a number: the fallback";
    EXPECT_FLOAT_EQ(a.GetApp_settingFloat("absent", 5), 5);

    int ints[2] = {-1, -1};
    EXPECT_EQ(a.GetApp_settingInts("int", ints, 2), 2);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[1], 4);
    EXPECT_EQ(a.GetApp_settingInt("frac", 9), 9) << "2.5 is not a whole number";
    // 99999999999 is above the 32-bit maximum of 2147483647, so the fallback 9 is returned instead
    // of a wrapped or clamped number.
    EXPECT_EQ(a.GetApp_settingInt("huge", 9), 9) << "out of range for an int";
    EXPECT_EQ(a.GetApp_settingInt("spaced", 9), 7);
}

}  // namespace
