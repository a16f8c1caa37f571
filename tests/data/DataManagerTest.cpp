/*
 * Loads configuration documents into a DataManager and checks what its lookups then return. A test
 * edits the fixture's copy of the shipped document, loads it, and queries the tables by id, type,
 * stage number or experience. The tests also fix what a refused load leaves behind: tables before
 * the broken one are already replaced, while that one and the later ones keep their old content.
 * Captured log lines are part of the expected behaviour, as failed lookups and short draws are
 * announced there. The random draws come last and run on a fixed seed.
 */
#include "DataTestSupport.h"

#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using data_test::Row;
using data_test::ShippedDocument;

// Gives each test its own editable document and an empty DataManager. Loading is left to the test,
// because edits to doc have an effect only if they are made before Load().
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::SetLogToStderr(false);
        // A fixed seed makes the random draws repeat from run to run, so a failing draw can be
        // reproduced.
        rt::Rng().Seed(1234);
        doc = ShippedDocument();
    }
    // Returns the verdict of the load, which tests assert before they dereference any lookup.
    bool Load() { return dm.SetDataManager(doc); }

    rt::Json doc;
    DataManager dm;  // a plain instance: the tables do not need a scene
};

// ----------------------------------------------------------------- the shipped document

TEST_F(DataManagerTest, ShippedDocumentLoadsCleanly) {
    // The capture has to exist before the load, or the lines logged during it would be missed.
    rt::LogCapture cap;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(dm.LastLoadIssues().Empty());
    EXPECT_FALSE(cap.Contains("配置表加载失败"));
    EXPECT_TRUE(cap.Contains("配置表加载完成"));
}

// Walks the shipped tables the way a match would: from each mission to its opponents, AI rows and
// props, then through the heroes, talents, shop and levels. It checks that references between
// tables resolve, so removing a row from the document can fail here even though the row itself
// looks unimportant.
TEST_F(DataManagerTest, ShippedDocumentHoldsWhatAMatchNeeds) {
    ASSERT_TRUE(Load());
    const int missions = static_cast<int>(doc["mission"].size());
    ASSERT_GE(missions, 3);
    std::set<std::string> maps;
    for (int stage = 0; stage < missions; ++stage) {
        auto m = dm.GetMissionConfig(stage);
        ASSERT_TRUE(m) << stage;
        // Stage numbers start at 0 and mission ids at 1, so stage 0 is mission 1.
        EXPECT_EQ(m->id, stage % missions + 1);
        maps.insert(m->map);
        // Every opponent gets a name, and every hero at every difficulty the
        // mission draws has its AI row, three skills and a skin to wear.
        EXPECT_EQ(static_cast<int>(dm.GetAiNameConfigList(m->enemyNum).size()), m->enemyNum);
        EXPECT_LE(m->enemyNum, 11);
        for (int hero = 0; hero < kRoleKingCount; ++hero) {
            // Both ends of the difficulty range are included, so a mission with range 1 to 3 needs
            // three AI rows for each hero.
            for (int d = m->enemyDiffMin; d <= m->enemyDiffMax; ++d) {
                auto ai = dm.GetAiConfigDic(hero, d);
                ASSERT_TRUE(ai) << "hero " << hero << " diff " << d;
                EXPECT_GT(ai->moveSp, 0);
            }
        }
        // Props drawn for the mission exist, and the chances fill the whole draw.
        int sum = 0;
        // Splits a list of id:chance pairs. For "1:50;2:50" the first piece is "1:50", giving id 1
        // and chance 50; pos then moves past the semicolon, the second piece adds another 50, and
        // the sum reaches 100.
        std::size_t pos = 0;
        while (pos < m->propsPro.size()) {
            std::size_t end = m->propsPro.find(';', pos);
            std::string piece = m->propsPro.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            int id = std::stoi(piece.substr(0, piece.find(':')));
            sum += std::stoi(piece.substr(piece.find(':') + 1));
            auto prop = dm.GetPropsConfigData(static_cast<PropsType>(id));
            ASSERT_TRUE(prop) << id;
            // The text after the last underscore of the template name must be the prop id, so
            // PropsPick_Hp_1 belongs to prop 1.
            EXPECT_EQ(prop->_prefab.substr(prop->_prefab.rfind('_') + 1), std::to_string(id));
            // No further semicolon means that this was the last pair. Without the break, pos would
            // be computed from npos.
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        EXPECT_EQ(sum, 100) << "mission " << m->id;
    }
    // Missions may share a map, so distinct maps are counted through the set.
    EXPECT_GE(maps.size(), 3u);

    for (int hero = 0; hero < kRoleKingCount; ++hero) {
        auto role = dm.GetRoleConfigData(hero);
        ASSERT_TRUE(role);
        for (int s = 1; s <= 3; ++s) {
            auto sk = dm.GetRoleSkillConfigData(hero, s);
            ASSERT_TRUE(sk) << hero << "/" << s;
            EXPECT_GT(sk->_skill_rechargeSp, 0);
            EXPECT_GT(sk->_skill_atkAniSp[0], 0);
        }
        const SkinGroup* skins = dm.GetSkinDataBySkinType(1000 + hero);
        ASSERT_TRUE(skins);
        EXPECT_GE(skins->size(), 1u);
        // The shop finds a hero's skins through the hero row whose id is role_type + 1.
        auto heroRow = dm.GetSkinDataById(hero + 1);
        ASSERT_TRUE(heroRow);
        EXPECT_EQ(heroRow->skintype, 1);
        EXPECT_EQ(heroRow->role_type, hero);
        // Compares handles and not field values: both lookups must lead to the same stored entry.
        EXPECT_EQ(dm.GetSkinPrefabByRoleType(hero), heroRow);
    }
    for (PropsType t : {PropsType::None, PropsType::Hp, PropsType::Defend, PropsType::SpAdd, PropsType::FlyKnife,
                        PropsType::Exp, PropsType::Exp_Big, PropsType::Gold}) {
        EXPECT_TRUE(dm.GetPropsConfigData(t)) << EnumName(t);
    }
    EXPECT_EQ(dm.GetRoguelikeConfigDataList(5).size(), 5u);
    for (int t = 1; t <= 5; ++t) {
        auto u1 = dm.GetTalentUpgrade(static_cast<TalentType>(t), 1);
        ASSERT_TRUE(u1);
        // The number of levels comes from the talent's first row, and each level up to that number
        // must exist.
        for (int lv = 1; lv <= u1->level_max; ++lv) EXPECT_TRUE(dm.GetTalentUpgrade(static_cast<TalentType>(t), lv));
    }
    for (int id = 1; id <= 8; ++id) EXPECT_TRUE(dm.GetLotteryConfig(id)) << id;
    for (int id = 101; id <= 114; ++id) EXPECT_TRUE(dm.GetRewardsConfig(id)) << id;
    for (int id : {1, 2, 3}) EXPECT_TRUE(dm.GetMallProductConfig(id)) << id;
    EXPECT_FALSE(dm.GetMallProductConfigListByMallId(3).empty());
    auto first = dm.GetPlayerLevelConfigLastByExp(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1);
    EXPECT_GE(dm.GetPlayerLevelConfigLast()->id, 30);
    ASSERT_TRUE(dm.Getlevel_stage(1));
    EXPECT_GE(dm.Getlevel_stageList().size(), 10u);
    EXPECT_EQ(dm.GetUserHeadConfig().front().name, "headIcon_0");
}

// ----------------------------------------------------------------- field rules

TEST_F(DataManagerTest, AnimationSpeedsFillThreePlaces) {
    Row(doc, "skillConfig", "id", "1")["skill_atkAniSp"] = "1.2;0.8";
    ASSERT_TRUE(Load());
    auto s = dm.GetRoleSkillConfigData(RoleKingType::Kalto, 1);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->_skill_atkAniSp[0], 1.2f);
    EXPECT_FLOAT_EQ(s->_skill_atkAniSp[1], 0.8f);
    // The text gives two speeds; the third place is filled with 0.
    EXPECT_FLOAT_EQ(s->_skill_atkAniSp[2], 0.0f);
}

TEST_F(DataManagerTest, ThemePriceIsAWholeNumberHeldAsFloat) {
    // The number arrives as text, is read under the whole-number rule and is then stored as a
    // float. A text such as "2.5" is refused for this column in the table of bad cases below.
    Row(doc, "theme", "id", "2")["require_num"] = "3";
    ASSERT_TRUE(Load());
    EXPECT_FLOAT_EQ(dm.GetSkinDataById(2)->require_num, 3.0f);
}

TEST_F(DataManagerTest, TablesMayArriveAsTextOfTheirArray) {
    // Replaces the array by a string holding the same array as JSON; the load has to unpack it to
    // the same rows.
    doc["items"] = rt::Dump(doc["items"]);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(dm.GetItemConfig(1));
}

TEST_F(DataManagerTest, FirstHeroRowOfAHeroIsTheIndexedOne) {
    rt::Json second = Row(doc, "theme", "id", "1");
    // A new id avoids the repeated-id refusal, while the role stays that of row 1. The lookup by
    // role keeps the earlier row, but the group of type 1 holds both and so grows to six.
    second["id"] = 999;
    second["prefab"] = "Kalto_other";
    doc["theme"].push_back(second);
    ASSERT_TRUE(Load());
    EXPECT_EQ(dm.GetSkinPrefabByRoleType(0)->skinid, 1);
    EXPECT_EQ(dm.GetSkinDataBySkinType(1)->size(), 6u);
}

// ----------------------------------------------------------------- refused documents

struct BadCase {
    // One edit that makes the load refuse a table, and the single issue expected for it. An empty
    // row is not compared, whereas an empty key is.
    const char* what;
    void (*breakIt)(rt::Json&);
    const char* table;
    const char* row;
    const char* key;
};

// A record that is not an object has no id to show, so it is named by its position counted from 1,
// as in "#1". Some repeats are written in text form to show that a value counts as the same
// whether it is given as text or as a number.
const BadCase kBadCases[] = {
    {"missing table", [](rt::Json& d) { d.erase("box"); }, "box", "", ""},
    {"empty table", [](rt::Json& d) { d["lottery"] = rt::Json::array(); }, "lottery", "", ""},
    {"table not an array", [](rt::Json& d) { d["useHead"] = "oops"; }, "useHead", "", ""},
    {"record not an object", [](rt::Json& d) { d["items"][0] = 5; }, "items", "#1", ""},
    {"non-integer int", [](rt::Json& d) { Row(d, "theme", "id", "1")["require_num"] = "2.5"; }, "theme", "1",
     "require_num"},
    {"int given as text of a float", [](rt::Json& d) { Row(d, "mission", "id", "2")["enemyNum"] = "5.5"; },
     "mission", "2", "enemyNum"},
    {"bad float", [](rt::Json& d) { Row(d, "roleConfig", "type", "3")["hp"] = "1,5"; }, "roleConfig", "3", "hp"},
    {"missing record key", [](rt::Json& d) { Row(d, "aiConfig", "id", "12").erase("chase_ExitPro"); }, "aiConfig",
     "12", "chase_ExitPro"},
    {"fourth animation speed", [](rt::Json& d) { Row(d, "skillConfig", "id", "23")["skill_atkAniSp"] = "1;1;1;1"; },
     "skillConfig", "23", "skill_atkAniSp"},
    {"repeated id", [](rt::Json& d) { Row(d, "box", "id", "2")["id"] = 1; }, "box", "1", "id"},
    {"repeated name", [](rt::Json& d) { d["aiNameConfig"][1]["name"] = rt::TextForm(d["aiNameConfig"][0]["name"]); },
     "aiNameConfig", "", "name"},
    {"repeated total experience", [](rt::Json& d) { d["playerlevel"][1]["total_experience"] = 0; }, "playerlevel", "2",
     "total_experience"},
    {"repeated achievement level",
     [](rt::Json& d) { d["achievement"][1]["level"] = rt::TextForm(d["achievement"][0]["level"]); }, "achievement", "",
     "level"},
};

TEST_F(DataManagerTest, RefusedTableIsNamedWithRowAndKeyInOneLogLine) {
    for (const auto& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case keeps tables and issues of an earlier one out of the result.
        DataManager fresh;
        rt::Json bad = ShippedDocument();
        c.breakIt(bad);
        rt::LogCapture cap;
        EXPECT_FALSE(fresh.SetDataManager(bad));
        ASSERT_EQ(fresh.LastLoadIssues().Size(), 1u);
        const auto& issue = fresh.LastLoadIssues().Items()[0];
        EXPECT_EQ(issue.table, c.table);
        if (*c.row) {
            EXPECT_EQ(issue.row, c.row);
        }
        EXPECT_EQ(issue.key, c.key);
        EXPECT_EQ(cap.Count("配置表加载失败"), 1);
        // Both searches must lead to the same place in the log, so the reason stands in the
        // failure line itself. The count above ensures that this line is there.
        EXPECT_EQ(cap.Find(issue.Line()), cap.Find("配置表加载失败"));
    }
}

TEST_F(DataManagerTest, RefusedTableKeepsItselfAndLaterTablesAsTheyWere) {
    ASSERT_TRUE(Load());
    // A second document: a new theme name (before), a broken mission (the 10th
    // table) and a new item name (after).
    rt::Json next = ShippedDocument();
    Row(next, "theme", "id", "1")["name"] = "新名字";
    // This row is valid by itself. It is still not taken over, because the broken row 2 refuses
    // the whole mission table.
    Row(next, "mission", "id", "1")["map"] = "Map_new";
    Row(next, "mission", "id", "2")["enemyDiffMin"] = "x";
    Row(next, "items", "id", "1")["name"] = "新道具";
    EXPECT_FALSE(dm.SetDataManager(next));
    // theme is read before mission, so its new name is already in place although the load as a
    // whole failed. Code that ignores the false result would work with a mix of both documents.
    EXPECT_EQ(dm.GetSkinDataById(1)->skinname, "新名字");
    EXPECT_EQ(dm.GetMissionConfig(0)->map, rt::TextForm(Row(doc, "mission", "id", "1")["map"]));
    EXPECT_EQ(dm.GetItemConfig(1)->name, rt::TextForm(Row(doc, "items", "id", "1")["name"]));
}

TEST_F(DataManagerTest, ReloadRebuildsEveryTableAndEarlierCopiesKeepTheirValues) {
    ASSERT_TRUE(Load());
    auto before = dm.GetMissionConfig(0);
    rt::Json next = ShippedDocument();
    Row(next, "mission", "id", "1")["win"] = 12345;
    next["mission"].erase(next["mission"].size() - 1);
    ASSERT_TRUE(dm.SetDataManager(next));
    // The earlier result is a copy, so reloading does not change it.
    EXPECT_NE(before->win, 12345);
    EXPECT_EQ(dm.GetMissionConfig(0)->win, 12345);
    // One mission fewer: stage numbers now cycle over the shorter table.
    const int n = static_cast<int>(next["mission"].size());
    // With n missions left, stage n gives n % n = 0 and therefore mission 1. Before the reload the
    // same stage led to mission n + 1.
    EXPECT_EQ(dm.GetMissionConfig(n)->id, 1);
}

// ----------------------------------------------------------------- lookups

TEST_F(DataManagerTest, StageNumbersCycleThroughMissions) {
    doc["mission"].erase(doc["mission"].begin() + 3, doc["mission"].end());
    ASSERT_TRUE(Load());
    // With three missions the id is stage % 3 + 1: stage 5 gives 2 + 1 = 3, and stage 300 gives 0
    // + 1 = 1.
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {5, 3}, {300, 1}};
    for (const auto& e : expected) EXPECT_EQ(dm.GetMissionConfig(e[0])->id, e[1]) << e[0];
}

TEST_F(DataManagerTest, ItemsAreFoundByIdAndByEntityCode) {
    ASSERT_TRUE(Load());
    // An entity code is the item id plus 11000, so 11005 and 5 name the same item.
    auto a = dm.GetItemConfig(5), b = dm.GetItemConfig(11005);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, b->name);
}

TEST_F(DataManagerTest, LevelByExperienceTakesTheHighestThresholdReached) {
    doc["playerlevel"] = rt::ParseJsonArray(R"([
        {"id":1,"experience":100,"total_experience":0,"reward_entities":"1000:1","rank":"r","rank_name":"a","atk_scale":1,"defend_scale":1,"hp_scale":1},
        {"id":2,"experience":200,"total_experience":100,"reward_entities":"1000:1","rank":"r","rank_name":"b","atk_scale":1,"defend_scale":1,"hp_scale":1},
        {"id":3,"experience":300,"total_experience":300,"reward_entities":"1000:1","rank":"r","rank_name":"c","atk_scale":1,"defend_scale":1,"hp_scale":1}
    ])").value();
    ASSERT_TRUE(Load());
    // The thresholds are 0, 100 and 300. Reaching one exactly is enough, so 100 gives level 2
    // while 299 stays there. Values below the first threshold, such as -5, still give level 1.
    const float exps[] = {-5, 0, 50, 100, 299, 300, 5000};
    const int ids[] = {1, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dm.GetPlayerLevelConfigLastByExp(exps[i])->id, ids[i]) << exps[i];
    EXPECT_EQ(dm.GetPlayerLevelConfigLast()->id, 3);
}

TEST_F(DataManagerTest, LevelStepPastTheTopIsTheTopStepWithALogLine) {
    ASSERT_TRUE(Load());
    // Steps are numbered from 1 without gaps, so the row count is also the highest step.
    const int top = static_cast<int>(doc["level_stage"].size());
    rt::LogCapture cap;
    auto s = dm.Getlevel_stage(top + 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->level, top);
    EXPECT_TRUE(cap.Contains("游戏中等级不包含---》》》》" + std::to_string(top + 1)));
}

TEST_F(DataManagerTest, UnknownAvatarNameGivesTheFirstPosition) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(dm.GetUserHeadConfigIndex("headIcon_3"), 3);
    // The answer for an unknown name is the same as for the first avatar, so a caller cannot tell
    // the two apart by the index.
    EXPECT_EQ(dm.GetUserHeadConfigIndex("nobody"), 0);
}

TEST_F(DataManagerTest, MissingKeysLogTheirLineAndAnswerNothing) {
    ASSERT_TRUE(Load());
    // Lookups return either pointers or optionals, so each result is reduced to a bool.
    struct Case {
        bool found;
        std::string line;
    };
    rt::LogCapture cap;
    // Building this array runs the lookups, which is why the log capture is declared before it.
    // Some lines show the derived key and not the argument: talent 1 at level 42 is logged as 142,
    // item code 11999 as 999, and stage -1 as mission 0, since -1 % n + 1 is 0 for more than one
    // mission.
    const Case cases[] = {
        {dm.GetSkinDataById(4242) != nullptr, "皮肤不包含ID--->4242"},
        {dm.GetSkinDataBySkinType(77) != nullptr, "皮肤类型对应的皮肤数据不包含ID--->77"},
        {dm.GetSkinPrefabByRoleType(9) != nullptr, "根据皮肤类型获取皮肤prefab名称不包含RoleType--->9"},
        {dm.GetRoleConfigData(7).has_value(), "数据不包含---》》》》7"},
        {dm.GetRoleSkillConfigData(RoleKingType::Garrak, 4).has_value(), "数据不包含---》》》》Garrak"},
        {dm.GetAiConfigDic(RoleKingType::Ombrel, 9).has_value(), "数据不包含---》》》》Ombrel"},
        {dm.GetRoguelikeConfigData(RoguelikeType::Type_End).has_value(), "Roguelike配置不包含---》》》》Type_End"},
        {dm.GetAiNameConfigDicData("无此人").has_value(), "Ai名称配置不包含---》》》》无此人"},
        {dm.GetTalentConfig(TalentType::none).has_value(), "Talent配置不包含---》》》》none"},
        {dm.GetTalentUpgrade(TalentType::Atk_Add, 42).has_value(), "Roguelike配置不包含---》》》》Atk_Add  142"},
        {dm.GetRewardBoxConfig(99).has_value(), "奖励宝箱不包含---》》》》99"},
        {dm.GetItemConfig(11999).has_value(), "Item不包含---》》》》999"},
        {dm.GetMallProductConfig(999).has_value(), "商城物品配置不包含---》》》》999"},
        {dm.GetPlayerLevelConfig(0).has_value(), "用户等级配置不包含---》》》》0"},
        {dm.GetRewardsConfig(1).has_value(), "奖励组数据不包含---》》》》1"},
        {dm.GetAchievementConfig(0).has_value(), "成就数据不包含---》》》》0"},
        {dm.GetLotteryConfig(9).has_value(), "抽奖数据不包含---》》》》9"},
        {dm.GetUserHeadConfig(0).has_value(), "用户头像不包含---》》》》0"},
        {dm.GetMissionConfig(-1).has_value(), "关卡配置数据不包含---》》》》0"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.found) << c.line;
        EXPECT_TRUE(cap.Contains(c.line)) << c.line;
    }
    // A list lookup answers an unknown id with an empty list, so callers can loop over it without
    // a check.
    EXPECT_TRUE(dm.GetMallProductConfigListByMallId(777).empty());
}

TEST_F(DataManagerTest, BeforeAnyLoadLookupsAnswerNothing) {
    rt::LogCapture cap;
    // With no missions there is no row count to take a remainder by, so the lookup has to answer
    // before cycling the stage number.
    EXPECT_FALSE(dm.GetMissionConfig(0));
    EXPECT_FALSE(dm.Getlevel_stage(1));
    EXPECT_FALSE(dm.GetPlayerLevelConfigLast());
    EXPECT_TRUE(dm.GetAiNameConfigList(3).empty());
    EXPECT_TRUE(dm.GetRoguelikeConfigDataList(3).empty());
    EXPECT_TRUE(dm.GetUserHeadConfig().empty());
}

TEST_F(DataManagerTest, LookupsHandOutCopiesButThemeEntriesAreShared) {
    ASSERT_TRUE(Load());
    auto m = dm.GetMissionConfig(0);
    // Changes only the local copy; the next lookup must still return the stored number.
    m->enemyNum = 99;
    EXPECT_NE(dm.GetMissionConfig(0)->enemyNum, 99);
    // The shop marks owned entries in the stored table; every index sees it.
    dm.GetSkinDataById(901)->require_type = 1;
    // Reached through the type group, the entry shows the change made through the id lookup, so
    // both indexes refer to one object.
    EXPECT_EQ((*dm.GetSkinDataBySkinType(2001)->Find(901))->require_type, 1);
}

// ----------------------------------------------------------------- random draws

TEST_F(DataManagerTest, RoguelikeOfferIsDistinctTypesInDrawOrder) {
    ASSERT_TRUE(Load());
    // One offer could be free of repeats by luck; fifty rounds make a draw that allows repeats
    // very likely to show itself.
    for (int round = 0; round < 50; ++round) {
        auto offer = dm.GetRoguelikeConfigDataList(3);
        ASSERT_EQ(offer.size(), 3u);
        std::set<int> types;
        for (const auto& o : offer) {
            EXPECT_GE(o._type, 1);
            EXPECT_LE(o._type, 5);
            types.insert(o._type);
        }
        EXPECT_EQ(types.size(), 3u);
    }
    // A count of zero or below gives an empty offer instead of an error.
    EXPECT_TRUE(dm.GetRoguelikeConfigDataList(0).empty());
    EXPECT_TRUE(dm.GetRoguelikeConfigDataList(-2).empty());
}

TEST_F(DataManagerTest, OfferNeverAsksForMoreUpgradesThanExist) {
    doc["roguelikeConfig"].erase(doc["roguelikeConfig"].begin() + 2, doc["roguelikeConfig"].end());
    ASSERT_TRUE(Load());
    rt::LogCapture cap;
    // Three are requested but only two rows remain, so the offer shrinks to two and the shortage
    // is logged.
    EXPECT_EQ(dm.GetRoguelikeConfigDataList(3).size(), 2u);
    EXPECT_TRUE(cap.Contains("Roguelike配置不足"));
}

TEST_F(DataManagerTest, OpponentsAreDistinctNamesWithLoadedHeroesAtDifficultyOne) {
    doc["roleConfig"].erase(doc["roleConfig"].begin() + 2, doc["roleConfig"].end());  // Kalto and Tevrin only
    ASSERT_TRUE(Load());
    const int count = static_cast<int>(doc["aiNameConfig"].size());
    // Asking for exactly as many opponents as there are names uses each name once, so any repeat
    // would make the set below smaller than the count.
    auto all = dm.GetAiNameConfigList(count);
    ASSERT_EQ(static_cast<int>(all.size()), count);
    std::set<std::string> names;
    std::set<int> heroes;
    for (const auto& a : all) {
        names.insert(a._name);
        heroes.insert(a._roleType);
        EXPECT_EQ(a._roleDiff, 1);
    }
    EXPECT_EQ(static_cast<int>(names.size()), count);
    // Heroes 0 and 1 are the only ones left in roleConfig, so no other may be drawn. Both must
    // also turn up at least once, which depends on the number of names and the seeded draw.
    EXPECT_EQ(heroes, (std::set<int>{0, 1}));
    rt::LogCapture cap;
    // Five more than the available names yields the full list and a log line, not repeated names.
    EXPECT_EQ(static_cast<int>(dm.GetAiNameConfigList(count + 5).size()), count);
    EXPECT_TRUE(cap.Contains("Ai名称配置数量不足"));
}

}  // namespace
