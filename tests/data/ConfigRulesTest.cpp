/*
 * Holds the configuration rules to account from both sides: the shipped document and settings must
 * pass, and copies broken in one known way must be reported at the expected table, row and key.
 * Most tests take a fresh copy, apply one edit, run a check that appends to an issue list, and
 * inspect that list. The last tests run the command-line checker as a separate process and judge
 * it by exit code and printed lines. The exact wording of several messages is pinned as well, so
 * changing a message means changing the text expected here.
 */
#include "DataTestSupport.h"
#include "support/TestEngine.h"

#include "data/ConfigNames.h"
#include "data/ConfigRules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <sys/wait.h>

namespace {

using data_test::ReadOrFail;
using data_test::AllLines;
using data_test::Row;
using data_test::ShippedDocument;

TEST(ConfigRules, ShippedDocumentAndSettingsHoldEveryRule) {
    cfg::IssueList issues;
    EXPECT_TRUE(cfg::CheckDocumentText(ReadOrFail(data_test::ShippedDocumentPath()), issues)) << AllLines(issues);
    auto settings = rt::ParseJsonObject(ReadOrFail(data_test::ShippedSettingsPath()));
    ASSERT_TRUE(settings);
    cfg::IssueList s;
    EXPECT_TRUE(cfg::CheckAppSettings(*settings, s)) << AllLines(s);
}

// One way to break a valid document, with the place where the report must appear. An empty row
// means that the row is not compared.
struct RuleCase {
    const char* rule;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*breakIt)(rt::Json&);
    const char* table;
    const char* row;
    const char* key;
};

// The expected row is where the rule notices the problem, which need not be the row that was
// edited. Taking an id away is reported at the gap: mission 2 renumbered to 9 is reported as row
// 2. A wrong id can also be reported under its new value: theme row 3 renumbered to 30 is reported
// as row 30. In the first case, row 12 stands for hero 1 and skill 2; with skill_id 3 the formula
// asks for 13, so its id no longer fits.
const RuleCase kRuleCases[] = {
    {"skill id is hero*10+skill", [](rt::Json& d) { Row(d, "skillConfig", "id", "12")["skill_id"] = 3; }, "skillConfig",
     "12", "id"},
    {"every hero has three skills",
     [](rt::Json& d) {
         auto& a = d["skillConfig"];
         // Erasing moves the next row into position i, and the loop then steps over it. That loses
         // nothing here because an id occurs in one row only.
         for (std::size_t i = 0; i < a.size(); ++i)
             if (rt::MemberText(a[i], "id") == "33") a.erase(i);
     },
     "skillConfig", "33", "id"},
    {"ai row for every mission difficulty",
     [](rt::Json& d) {
         // The deleted AI row is expected to surface at mission 5, whose difficulty range needs
         // it, and not in aiConfig itself.
         auto& a = d["aiConfig"];
         for (std::size_t i = 0; i < a.size(); ++i)
             if (rt::MemberText(a[i], "id") == "43") a.erase(i);
     },
     "mission", "5", "enemyDiffMax"},
    {"prop id equals its type", [](rt::Json& d) { Row(d, "propsConfig", "type", "3")["id"] = 9; }, "propsConfig", "3",
     "id"},
    {"prop template ends with its kind", [](rt::Json& d) { Row(d, "propsConfig", "type", "4")["prefab"] = "Knife"; },
     "propsConfig", "4", "prefab"},
    {"every prop kind", [](rt::Json& d) { d["propsConfig"].erase(0); }, "propsConfig", "0", "type"},
    {"knife attack not negative", [](rt::Json& d) { Row(d, "propsConfig", "type", "4")["FlyKnife_atk"] = -5; },
     "propsConfig", "4", "FlyKnife_atk"},
    {"aim error within a half turn", [](rt::Json& d) { Row(d, "aiConfig", "id", "12")["aim_Error"] = 200; }, "aiConfig",
     "12", "aim_Error"},
    {"player weight above 0", [](rt::Json& d) { Row(d, "mission", "id", "4")["huntPlayer"] = 0; }, "mission", "4",
     "huntPlayer"},
    {"mission props exist", [](rt::Json& d) { Row(d, "mission", "id", "3")["propsPro"] = "1:50;8:50"; }, "mission",
     "3", "propsPro"},
    {"enough opponent names", [](rt::Json& d) { Row(d, "mission", "id", "6")["enemyNum"] = 12; }, "mission", "6",
     "enemyNum"},
    {"missions contiguous", [](rt::Json& d) { Row(d, "mission", "id", "2")["id"] = 9; }, "mission", "2", "id"},
    {"hero row id is role_type+1", [](rt::Json& d) { Row(d, "theme", "id", "3")["id"] = 30; }, "theme", "30", "id"},
    {"fragment price names an item", [](rt::Json& d) { Row(d, "theme", "id", "102")["items"] = "11900"; }, "theme",
     "102", "items"},
    {"hero needs a skin",
     [](rt::Json& d) {
         auto& a = d["theme"];
         // Several skins may share this type, so the loop runs from the end: an erase then moves
         // only rows that were already visited. The test in "i-- > 0" uses the value before the
         // decrement, so the body sees size - 1 down to 0 and is not entered for an empty array.
         for (std::size_t i = a.size(); i-- > 0;)
             if (rt::MemberText(a[i], "type") == "1002") a.erase(i);
     },
     "theme", "", "type"},
    {"talent key is its icon", [](rt::Json& d) { Row(d, "theme", "id", "903")["prefab"] = "Other"; }, "theme", "903",
     "prefab"},
    {"talent levels contiguous",
     [](rt::Json& d) {
         // Removing a level from the table leaves a hole in that talent's run of levels, and the
         // report carries the id that should fill it.
         auto& a = d["talentUpgrade"];
         for (std::size_t i = 0; i < a.size(); ++i)
             if (rt::MemberText(a[i], "id") == "303") a.erase(i);
     },
     "talentUpgrade", "303", "id"},
    {"animation speed used by the hero", [](rt::Json& d) { Row(d, "skillConfig", "id", "33")["skill_atkAniSp"] = "1;1"; },
     "skillConfig", "33", "skill_atkAniSp"},
    {"Misola throws at an interval", [](rt::Json& d) { Row(d, "skillConfig", "id", "22")["ThrowSkill_delayTime"] = 0; },
     "skillConfig", "22", "ThrowSkill_delayTime"},
    {"percent range", [](rt::Json& d) { Row(d, "aiConfig", "id", "1")["skill_AtkPro"] = 150; }, "aiConfig", "1",
     "skill_AtkPro"},
    {"reward box exists", [](rt::Json& d) { Row(d, "mission", "id", "1")["reward_entities"] = "13099:1"; }, "mission",
     "1", "reward_entities"},
    {"shelf 3 icon is a page", [](rt::Json& d) { Row(d, "mall_product", "id", "31")["icon"] = "MallIcon"; },
     "mall_product", "31", "icon"},
    {"mall products 1 to 3", [](rt::Json& d) { Row(d, "mall_product", "id", "2")["id"] = 99; }, "mall_product", "2",
     "id"},
    {"levels sorted by experience", [](rt::Json& d) { Row(d, "playerlevel", "id", "4")["total_experience"] = 5; },
     "playerlevel", "4", "total_experience"},
    {"level experience positive", [](rt::Json& d) { Row(d, "playerlevel", "id", "9")["experience"] = 0; },
     "playerlevel", "9", "experience"},
    {"sign-in groups", [](rt::Json& d) { Row(d, "rewards", "id", "110")["id"] = 200; }, "rewards", "110", "id"},
    {"sign-in gives a currency", [](rt::Json& d) { Row(d, "rewards", "id", "104")["reward_item"] = "13001"; },
     "rewards", "104", "reward_item"},
    {"achievement levels contiguous", [](rt::Json& d) { Row(d, "achievement", "id", "2")["level"] = 7; },
     "achievement", "", "level"},
    {"eight lottery slots", [](rt::Json& d) { Row(d, "lottery", "id", "8")["id"] = 9; }, "lottery", "8", "id"},
    {"avatar names", [](rt::Json& d) { Row(d, "useHead", "id", "3")["name"] = "face3"; }, "useHead", "3", "name"},
    {"level steps contiguous", [](rt::Json& d) { Row(d, "level_stage", "level", "2")["level"] = 20; }, "level_stage",
     "2", "level"},
    {"level step experience", [](rt::Json& d) { Row(d, "level_stage", "level", "5")["exp"] = 0; }, "level_stage", "5",
     "exp"},
    {"lottery video allowance", [](rt::Json& d) { d["global"] = rt::Json::object(); }, "global", "",
     "lottery_video_times"},
    {"structural: a non-integer", [](rt::Json& d) { Row(d, "box", "id", "2")["open_time"] = "1h"; }, "box", "2",
     "open_time"},
    {"structural: a repeated id", [](rt::Json& d) { Row(d, "items", "id", "4")["id"] = 3; }, "items", "3", "id"},
};

// Looks for the expected issue among those reported and tolerates others beside it, since one edit
// may offend more than one rule. The exact count is tested separately for edits that must give a
// single line.
TEST(ConfigRules, EachBrokenRuleIsReportedWithTableRowAndKey) {
    for (const auto& c : kRuleCases) {
        SCOPED_TRACE(c.rule);
        rt::Json doc = ShippedDocument();
        c.breakIt(doc);
        cfg::IssueList issues;
        EXPECT_FALSE(cfg::CheckDocument(doc, issues));
        bool found = false;
        for (const auto& i : issues.Items()) {
            // !*c.row is true for an empty string, so those cases match on table and key alone.
            found = found || (i.table == c.table && (!*c.row || i.row == c.row) && i.key == c.key);
        }
        EXPECT_TRUE(found) << AllLines(issues);
    }
}

// A deleted table, or a row that does not read, is one cause: one line, not one more
// for every rule elsewhere that looks the missing rows up.
TEST(ConfigRules, OneCauseIsOneLine) {
    struct Case {
        const char* what;
        void (*breakIt)(rt::Json&);
        const char* table;
        const char* row;
    };
    // An emptied table is treated like a deleted one: the single line names the table and has an
    // empty row. An unreadable row is named by its own key instead, and rules that would have
    // looked it up must stay silent.
    const Case cases[] = {
        {"props deleted", [](rt::Json& d) { d.erase("propsConfig"); }, "propsConfig", ""},
        {"heroes deleted", [](rt::Json& d) { d.erase("roleConfig"); }, "roleConfig", ""},
        {"AI deleted", [](rt::Json& d) { d.erase("aiConfig"); }, "aiConfig", ""},
        {"skills emptied", [](rt::Json& d) { d["skillConfig"] = rt::Json::array(); }, "skillConfig", ""},
        {"items deleted", [](rt::Json& d) { d.erase("items"); }, "items", ""},
        {"theme deleted", [](rt::Json& d) { d.erase("theme"); }, "theme", ""},
        {"names deleted", [](rt::Json& d) { d.erase("aiNameConfig"); }, "aiNameConfig", ""},
        {"sign-in deleted", [](rt::Json& d) { d.erase("rewards"); }, "rewards", ""},
        {"a hero row unreadable", [](rt::Json& d) { Row(d, "roleConfig", "type", "2")["hp"] = "lots"; }, "roleConfig",
         "2"},
        {"a prop row unreadable", [](rt::Json& d) { Row(d, "propsConfig", "type", "5").erase("time"); }, "propsConfig",
         "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Json doc = ShippedDocument();
        c.breakIt(doc);
        cfg::IssueList issues;
        EXPECT_FALSE(cfg::CheckDocument(doc, issues));
        // The count is the point of the test, and asserting it also guards the access to the first
        // item below.
        ASSERT_EQ(issues.Size(), 1u) << AllLines(issues);
        EXPECT_EQ(issues.Items()[0].table, c.table);
        EXPECT_EQ(issues.Items()[0].row, c.row);
    }
}

// Rows are named by the table's own key as the document writes it ("type" in
// roleConfig and propsConfig, "id" elsewhere), by the structure reader, the rules
// and the content-name check alike; every reason carries its English.
TEST(ConfigRules, RowsAreNamedByTheirOwnKeyAndReasonsAreInEnglishToo) {
    rt::Json doc = ShippedDocument();
    Row(doc, "propsConfig", "type", "3")["prefab"] = "Nowhere_3";  // content names
    Row(doc, "roleConfig", "type", "0")["defense"] = -1;            // a rule
    Row(doc, "box", "id", "2")["open_time"] = "soon";               // the structure reader
    doc["items"].push_back(rt::Json::object());                       // a row without its key
    // Taken after the push, so it is the position of the keyless row counted from 1. With 20 rows
    // before the push, the new one is the 21st and is reported as #21.
    const std::size_t lastItem = doc["items"].size();
    cfg::IssueList issues;
    cfg::CheckDocument(doc, issues);
    // This check appends to the list that CheckDocument has already filled, so the lines of both
    // can be compared in one text.
    cfg::CheckContentNames(doc, cfg::ReadContentNames(rt::Paths::Content(), rt::Paths::Generated()), issues);
    const std::string lines = AllLines(issues);
    for (const auto& i : issues.Items()) {
        EXPECT_FALSE(i.english.empty()) << i.Line();
        // Line() has to place the English reason before the other language, separated by " | ".
        EXPECT_NE(i.Line().find(i.english + " | " + i.message), std::string::npos) << i.Line();
    }
    EXPECT_NE(lines.find("propsConfig row 3 key prefab: \"Nowhere_3\" is not in the content"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("roleConfig row 0 key defense: cannot be negative"), std::string::npos) << lines;
    EXPECT_NE(lines.find("box row 2 key open_time: needs a whole number, got \"soon\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("items row #" + std::to_string(lastItem) + " key id: key missing"), std::string::npos) << lines;
}

TEST(ConfigRules, RepeatedMemberNamesInTheTextAreReported) {
    std::string text = ReadOrFail(data_test::ShippedDocumentPath());
    // The repeated name has to be made in the raw text, because assigning to a member of a parsed
    // row replaces its value instead of adding a second one. The search depends on the exact
    // spacing and member order of the shipped file.
    const std::string from = R"("id": 101, "name")";
    auto pos = text.find(from);
    // Must stop the test here: std::string::replace throws when it is given npos as its position.
    ASSERT_NE(pos, std::string::npos);
    text.replace(pos, from.size(), R"("id": 101, "id": 102, "name")");
    cfg::IssueList issues;
    EXPECT_FALSE(cfg::CheckDocumentText(text, issues));
    EXPECT_NE(AllLines(issues).find("theme key theme/id: key repeated within one object | 同一对象中键名重复"), std::string::npos) << AllLines(issues);
}

TEST(ConfigRules, UnreadableTextIsOneDocumentProblem) {
    // Empty text, an object cut short, an array where an object is needed, and a number too large
    // for a double: none of them gives a usable document, so the issue is filed under "document"
    // and not under a table.
    for (const char* text : {"", "{", "[1,2]", R"({"theme": 1e999})"}) {
        cfg::IssueList issues;
        EXPECT_FALSE(cfg::CheckDocumentText(text, issues)) << text;
        ASSERT_GE(issues.Size(), 1u) << text;
        EXPECT_EQ(issues.Items()[0].table, "document") << text;
    }
}

TEST(ConfigRules, BrokenSettingsAreReportedByKey) {
    struct Case {
        const char* key;
        rt::Json value;  // null erases the key
    };
    // Each entry replaces or removes one setting, and the report must name that same key.
    // MatckTime is listed twice because two different texts for it have to be refused.
    const Case cases[] = {
        {"camera_eulerAngles", "52;10;0"}, {"MatckTime", "4:1"},       {"MatckTime", "1;4"},
        {"canera_follow", "0;-14"},        {"camerTeleport", "0.2;0"}, {"AtkDelayTime", "3"},
        {"LotteryMoney", "13001:1"},       {"GameEndTime", nullptr},   {"FailCountDown", "5.5"},
    };
    auto base = rt::ParseJsonObject(ReadOrFail(data_test::ShippedSettingsPath()));
    ASSERT_TRUE(base);
    for (const auto& c : cases) {
        // Copied for each case, so that an earlier broken setting cannot add to the count of one.
        rt::Json s = *base;
        // A null stands for removal, which tests an absent setting rather than one that is present
        // with a null value.
        if (c.value.is_null()) {
            s.erase(c.key);
        } else {
            s[c.key] = c.value;
        }
        cfg::IssueList issues;
        EXPECT_FALSE(cfg::CheckAppSettings(s, issues)) << c.key;
        ASSERT_EQ(issues.Size(), 1u) << AllLines(issues);
        EXPECT_EQ(issues.Items()[0].key, c.key);
    }
}

// The tool operators run before deploying.
std::string RunCommand(const std::string& cmd, int& status) {
    std::string out;
    // Standard error is folded into the pipe, so a message is found whichever stream the tool
    // prints it on. The unique_ptr closes the pipe if building the output throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>&1").c_str(), "r"), pclose);
    // popen gives null when the command cannot be started; -1 then keeps the status from passing
    // for a successful run.
    if (!pipe) {
        status = -1;
        return out;
    }
    // fgets stores at most 511 characters and a terminator, so a longer line arrives in pieces.
    // They are appended unchanged and join up again.
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    // release() hands the pipe over so that the deleter does not close it a second time. The
    // result is a wait status and not an exit code, so callers unpack it with WIFEXITED and
    // WEXITSTATUS.
    status = pclose(pipe.release());
    return out;
}

// Covers three exit codes: 0 when nothing is reported, 1 when the document has issues, and 2 when
// the file to check cannot be found.
TEST(ConfigCheckTool, PassesTheShippedDocumentAndNamesABrokenRule) {
    int status = 0;
    std::string out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + data_test::ShippedDocumentPath() + " --app-setting " +
                              data_test::ShippedSettingsPath(),
                          status);
    // A wait status of 0 already means a normal exit with code 0, so it needs no unpacking.
    EXPECT_EQ(status, 0) << out;

    testing_support::TempDir dir;
    rt::Json doc = ShippedDocument();
    Row(doc, "skillConfig", "id", "41")["skill_rechargeSp"] = 0;
    const std::string broken = dir.path() + "/config.json";
    // The tool reads files, so the edited document has to be on disk before the command runs.
    ASSERT_TRUE(rt::WriteTextFileAtomic(broken, rt::Dump(doc)));
    out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + broken, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("skillConfig row 41 key skill_rechargeSp: must be above 0 | 必须大于0"), std::string::npos) << out;

    out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + dir.path() + "/missing.json", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
}

TEST(ConfigCheckTool, NamesEveryTemplateTheContentLacksOneLineEach) {
    testing_support::TempDir dir;
    rt::Json doc = ShippedDocument();
    // Every mission is pointed at the same absent map, to show that equal names are not merged:
    // each of the six rows must get its own line.
    for (auto& mission : doc["mission"]) mission["map"] = "Map_09";
    const std::string broken = dir.path() + "/config.json";
    ASSERT_TRUE(rt::WriteTextFileAtomic(broken, rt::Dump(doc)));
    int status = 0;
    std::string out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + broken, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    for (const char* id : {"1", "2", "3", "4", "5", "6"}) {
        EXPECT_NE(out.find(std::string("mission row ") + id + " key map: \"Map_09\" is not in the content"), std::string::npos)
            << id << "\n" << out;
    }

    // Another content folder: here one that holds no fighter models.
    const std::string content = dir.path() + "/content";
    // The folder is made but left without models. The path itself is therefore valid, and the
    // shipped document fails on the names it refers to, which gives exit code 1.
    std::filesystem::create_directories(content + "/templates/Prefabs_Role");
    out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + data_test::ShippedDocumentPath() + " --content " + content,
                     status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("theme row 101 key prefab: \"Kalto_skin01\" is not in the content"), std::string::npos) << out;
    // A content folder that does not exist is a different outcome from an empty one: the tool
    // exits with 2, as it does for an absent document.
    out = RunCommand(std::string(CONFIG_CHECK_EXE) + " " + data_test::ShippedDocumentPath() + " --content " +
                         dir.path() + "/nowhere",
                     status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
}

}  // namespace
