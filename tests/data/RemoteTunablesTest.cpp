// The list of remote tunables: what the game reads from "app_setting" and what
// config-check accepts come from one list, so they must agree value by value.

#include "DataTestSupport.h"

#include "data/AccountData.h"
#include "data/RemoteTunables.h"

#include <gtest/gtest.h>

namespace {

using tunables::Given;
using tunables::Key;

rt::Json ShippedSettings() {
    auto s = rt::ParseJsonObject(data_test::ReadOrFail(data_test::ShippedSettingsPath()));
    return s ? *s : rt::Json::object();
}

bool Reported(const cfg::IssueList& issues, std::string_view key) {
    for (const auto& i : issues.Items()) {
        if (i.key == key) return true;
    }
    return false;
}

TEST(RemoteTunables, TheShippedSettingsAreReadWholeWithNoFallback) {
    const RemoteTunables t = RemoteTunables::From(ShippedSettings());
    for (std::size_t i = 0; i < tunables::kCount; ++i)
        EXPECT_EQ(t.Given(static_cast<Key>(i)), Given::Read) << tunables::kEntries[i].key;
    EXPECT_EQ(t.cameraFollow, (tunables::Floats3{0.0f, -14.0f, 10.0f}));
    EXPECT_EQ(t.matchTime, (tunables::Span{1, 4}));
    EXPECT_EQ(t.lotteryMoney, "2000:20");
    EXPECT_TRUE(t.signIsCheck);
}

// Each case breaks one key of the shipped settings: the game keeps that key's
// whole default exactly when config-check reports it, and reads it otherwise.
TEST(RemoteTunables, TheGameTakesAValueExactlyWhenTheCheckAcceptsIt) {
    struct Case {
        const char* key;
        rt::Json value;  // null erases the key
        Given given;
    };
    const Case cases[] = {
        {"canera_follow", "0;-14", Given::Bad},            // a piece short: no piece is taken
        {"canera_follow", "1;2;3", Given::Read},
        {"camera_eulerAngles", "52;10;0", Given::Bad},     // the key's own rule
        {"camerTeleport", "0.2;0", Given::Bad},
        {"RoleAtk_minPro", "1.5", Given::Bad},             // out of range
        {"RoleAtk_minPro", "1", Given::Read},              // both ends belong to the range
        {"RoleRotateSp", "3 0", Given::Bad},
        {"GameEndTime", nullptr, Given::Absent},
        {"GameEndTime", "", Given::Absent},
        {"GameEndTime", "0", Given::Read},
        {"FailCountDown", "5.5", Given::Bad},
        {"FailCountDown", "0", Given::Bad},
        {"MatckTime", "4:1", Given::Bad},
        {"MatckTime", "2:5", Given::Read},
        {"AtkDelayTime", "3;-1", Given::Bad},
        {"LotteryMoney", "13001:1", Given::Bad},
        {"PlaneTweenTime", "", Given::Absent},             // empty is allowed: no growth
        {"PlaneTweenTime", "soon", Given::Bad},
    };
    const RemoteTunables defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value.is_null() ? "<absent>" : rt::TextForm(c.value)));
        rt::Json s = ShippedSettings();
        if (c.value.is_null()) {
            s.erase(c.key);
        } else {
            s[c.key] = c.value;
        }
        std::size_t index = 0;
        while (index < tunables::kCount && tunables::kEntries[index].key != c.key) ++index;
        ASSERT_LT(index, tunables::kCount);
        const RemoteTunables t = RemoteTunables::From(s);
        EXPECT_EQ(t.Given(static_cast<Key>(index)), c.given);

        cfg::IssueList issues;
        cfg::CheckAppSettings(s, issues);
        const bool blankAllowed = c.given == Given::Absent && !c.value.is_null() && tunables::kEntries[index].blank;
        EXPECT_EQ(Reported(issues, c.key), c.given != Given::Read && !blankAllowed) << data_test::AllLines(issues);
        EXPECT_LE(issues.Size(), 1u) << data_test::AllLines(issues);
    }
    // What a bad value leaves is the list's default, whole.
    rt::Json s = ShippedSettings();
    s["canera_follow"] = "0;-14";
    s["MatckTime"] = "4:1";
    const RemoteTunables t = RemoteTunables::From(s);
    EXPECT_EQ(t.cameraFollow, defaults.cameraFollow);
    EXPECT_EQ(t.matchTime, defaults.matchTime);
}

TEST(RemoteTunables, TheSnapshotReadsThemWhenAnAnswerBringsTheSettings) {
    AccountData a(R"({"code":0,"token":"t","app_setting":{"GameEndTime":"7","RankList":"20"}})");
    EXPECT_EQ(a.Tunables().gameEndTime, 7);
    EXPECT_EQ(a.Tunables().rankList, 20);
    // An answer without the section leaves them; one with it reads them afresh.
    a.UpdateAccountData(R"({"code":0,"user":{"money":3}})");
    EXPECT_EQ(a.Tunables().gameEndTime, 7);
    a.UpdateAccountData(R"({"code":0,"app_setting":{"GameEndTime":"1"}})");
    EXPECT_EQ(a.Tunables().gameEndTime, 1);
    EXPECT_EQ(a.Tunables().Given(Key::rankList), Given::Absent);
    EXPECT_EQ(a.Tunables().rankList, tunables::kDefault_rankList);
}

}  // namespace
