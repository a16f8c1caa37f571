/*
 * Loads configuration texts into GameConfig and checks which are accepted and what the result then
 * reports. Most tests parse the fixture document, change one value, dump it back to text and load
 * that, so a refusal can be put down to the single change. A refused load gives a result that
 * tests false and fills the caller's error text, which some tests search for the offending key.
 */
#include "srv/GameConfig.h"
#include "ServerTestSupport.h"

#include <fstream>
#include <sstream>

using namespace srv;

namespace {
// A file that cannot be opened gives an empty string and no error here; the failure shows when the
// test parses or loads the text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(ServerConfig, FixtureLoadsAndVersionFollowsTheContent) {
    std::string doc = ReadAll(srvtest::FixtureConfigDir() + "/config.json");
    std::string app = ReadAll(srvtest::FixtureConfigDir() + "/app_setting.json");
    std::string error;
    auto a = GameConfig::FromTexts(doc, app, &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->Version().size(), 16u);
    EXPECT_EQ(a->MissionCount(), 3);
    EXPECT_EQ(a->LotteryVideoTimes(), 3);
    EXPECT_EQ(a->AppSettingText("LotteryMoney"), "2000:20");

    auto same = GameConfig::FromTexts(doc, app, &error);
    EXPECT_EQ(same->Version(), a->Version());

    // Changing one number must move the version. The edit addresses the mission by array index 0,
    // the check by its id 1.
    auto j = *rt::ParseJsonObject(doc);
    j["mission"][0]["win"] = 101;
    auto changed = GameConfig::FromTexts(rt::Dump(j), app, &error);
    ASSERT_TRUE(changed) << error;
    EXPECT_NE(changed->Version(), a->Version());
    EXPECT_EQ(changed->Mission(1)->win, 101);

    // A table given as the text of its array reads the same.
    auto s = *rt::ParseJsonObject(doc);
    s["items"] = rt::Dump(s["items"]);
    EXPECT_TRUE(GameConfig::FromTexts(rt::Dump(s), app, &error)) << error;
}

TEST(ServerConfig, DocumentsThePhoneCannotLoadAreRefused) {
    std::string doc = ReadAll(srvtest::FixtureConfigDir() + "/config.json");
    std::string app = ReadAll(srvtest::FixtureConfigDir() + "/app_setting.json");
    auto base = *rt::ParseJsonObject(doc);
    // Some limits behind these edits: the lottery needs eight slots, mission ids must run on
    // without a gap, so 9 for the third fails, and one unknown name in a comma-separated drop_ids
    // list is enough to refuse the document.
    struct Case {
        const char* what;
        std::function<void(rt::Json&)> edit;
    } cases[] = {
        {"missing table", [](rt::Json& d) { d.erase("useHead"); }},
        {"empty table", [](rt::Json& d) { d["box"] = rt::Json::array(); }},
        {"missing record key", [](rt::Json& d) { d["theme"][0].erase("items"); }},
        {"repeated id", [](rt::Json& d) { d["items"][1]["id"] = d["items"][0]["id"]; }},
        {"seven lottery slots", [](rt::Json& d) { d["lottery"].erase(d["lottery"].size() - 1); }},
        {"mission ids with a gap", [](rt::Json& d) { d["mission"][2]["id"] = 9; }},
        {"hero id not role_type+1", [](rt::Json& d) { d["theme"][1]["id"] = 77; }},
        {"non-integral price", [](rt::Json& d) { d["theme"][1]["require_num"] = "5x"; }},
        {"bad reward entry", [](rt::Json& d) { d["box"][0]["reward_entities"] = "1000"; }},
        {"missing sign-in row", [](rt::Json& d) { d["rewards"].erase(0); }},
        {"unknown drop group", [](rt::Json& d) { d["box"][0]["drop_ids"] = "drop_a,no_such_group"; }},
    };
    for (const auto& c : cases) {
        // Each case edits its own copy, so one case's damage cannot cause the next one's refusal.
        rt::Json d = base;
        c.edit(d);
        std::string error;
        EXPECT_FALSE(GameConfig::FromTexts(rt::Dump(d), app, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(GameConfig::FromTexts("{not json", app, &error));
    EXPECT_FALSE(GameConfig::FromTexts(doc, R"({"GameEndTime":"2"})", &error)) << "app settings lacking required keys";
}

TEST(ServerConfig, TheShippedDocumentLoadsWhenPresent) {
    std::string dir = ARENA_SERVER_CONTENT_CONFIG;
    // Both files must exist before the load counts; once they do, a load error fails the test
    // instead of skipping it.
    if (!std::filesystem::exists(dir + "/config.json") || !std::filesystem::exists(dir + "/app_setting.json"))
        GTEST_SKIP() << "content/config not authored yet";
    std::string error;
    EXPECT_TRUE(GameConfig::Load(dir, &error)) << error;
}

// Missions are read with the game's own record: the server sees a mission's
// numbers as the phone does, and refuses what the phone's loader refuses.
TEST(ServerConfig, MissionsReadAsThePhoneReadsThem) {
    std::string doc = ReadAll(srvtest::FixtureConfigDir() + "/config.json");
    std::string app = ReadAll(srvtest::FixtureConfigDir() + "/app_setting.json");
    std::string error;
    auto j = *rt::ParseJsonObject(doc);
    // The number is given as text and must still be read with its fraction.
    j["mission"][0]["winExp"] = "12.5";
    auto fractional = GameConfig::FromTexts(rt::Dump(j), app, &error);
    ASSERT_TRUE(fractional) << error;
    EXPECT_FLOAT_EQ(fractional->Mission(1)->winExp, 12.5f);

    // "1e999" is written as a number but is too large for a float, so it is refused like a word or
    // an empty text.
    for (const char* bad : {"lots", "", "1e999"}) {
        auto k = *rt::ParseJsonObject(doc);
        k["mission"][1]["winExp"] = bad;
        // Cleared so that the search below cannot match a message left by an earlier round.
        error.clear();
        EXPECT_FALSE(GameConfig::FromTexts(rt::Dump(k), app, &error)) << bad;
        EXPECT_NE(error.find("winExp"), std::string::npos) << error;
    }
}

// The other tables are read with the game's records too: a value the phone's
// loader refuses is refused here, named by its key.
TEST(ServerConfig, EveryTableRefusesWhatThePhoneRefuses) {
    std::string doc = ReadAll(srvtest::FixtureConfigDir() + "/config.json");
    std::string app = ReadAll(srvtest::FixtureConfigDir() + "/app_setting.json");
    // Whole-number columns refuse other spellings even of a whole value: "1.0" as a weight and
    // "1e3" as an experience both fail. Only the first row of each table is changed.
    struct Case {
        const char* table;
        const char* key;
        const char* value;
    } cases[] = {
        {"box", "open_time", "ten"},          {"mall_product", "limit", "2.5"},
        {"playerlevel", "experience", "1e3"}, {"achievement", "require_num", "many"},
        {"lottery", "weight", "1.0"},         {"talentUpgrade", "level_max", ""},
        {"roleConfig", "killExp", "lots"},    {"theme", "role_type", "x"},
    };
    for (const auto& c : cases) {
        auto d = *rt::ParseJsonObject(doc);
        d[c.table][0][c.key] = c.value;
        std::string error;
        EXPECT_FALSE(GameConfig::FromTexts(rt::Dump(d), app, &error)) << c.table << "." << c.key;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
    }
}
