// The text tables: the check the shipped tables pass, placeholders, and the
// running game's texts (missing keys, a broken table, the start-up choice).

#include "data/ConfigTexts.h"
#include "frame/EventManager.h"
#include "frame/TextManager.h"
#include "frame/TextTable.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextKeys.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The zh table is fixed and each case varies the en table and the set of used keys. The issues are
// compared as a list, so their order counts too: a key lacking in a table comes before a key used
// nowhere.
TEST(TextTableCheck, RefusesTablesThatDisagree) {
    const text::Table zh = {{"a", "开始"}, {"b", "第{0}名"}};
    struct Case {
        const char* what;
        text::Table en;
        std::set<std::string> used;
        std::vector<std::string> issues;
    } cases[] = {
        {"agree", {{"a", "Start"}, {"b", "No. {0}"}}, {"a", "b"}, {}},
        {"a key the other has", {{"a", "Start"}}, {"a", "b"}, {"en: lacks \"b\""}},
        {"a key only this one has",
         {{"a", "Start"}, {"b", "No. {0}"}, {"c", "Extra"}},
         {"a", "b"},
         {"zh: lacks \"c\"", "\"c\" is used nowhere"}},
        {"an unused key", {{"a", "Start"}, {"b", "No. {0}"}}, {"a"}, {"\"b\" is used nowhere"}},
        {"a key used that no table has",
         {{"a", "Start"}, {"b", "No. {0}"}},
         {"a", "b", "z"},
         {"\"z\" is used but no table has it"}},
        {"a placeholder renamed",
         {{"a", "Start"}, {"b", "No. {n}"}},
         {"a", "b"},
         {"zh: \"b\" has placeholders {0}, en has {n}"}},
        {"a placeholder dropped",
         {{"a", "Start"}, {"b", "First"}},
         {"a", "b"},
         {"zh: \"b\" has placeholders {0}, en has none"}},
    };
    // Placeholder sets are compared between the tables by name, so {0} against {n} is an issue
    // although both texts have one placeholder.
    for (const Case& c : cases)
        EXPECT_EQ(text::CheckTables({{"zh", zh}, {"en", c.en}}, c.used), c.issues) << c.what;
}

// A key that comes from the document must be absent from zh, whose text is the document's own, and
// present in each other table. Such a key counts as used without standing in the used set: here
// that set holds just "a", and the first case still has no issue.
TEST(TextTableCheck, ConfigurationTextsComeFromTheDocumentInChineseAndFromEveryOtherTable) {
    const std::set<std::string> document = {"cfg.theme.1.name"};
    struct Case {
        const char* what;
        text::Table zh, en;
        std::vector<std::string> issues;
    } cases[] = {
        {"agree", {{"a", "开始"}}, {{"a", "Start"}, {"cfg.theme.1.name", "Kalto"}}, {}},
        {"English lacks a row's name", {{"a", "开始"}}, {{"a", "Start"}}, {"en: lacks \"cfg.theme.1.name\""}},
        {"Chinese repeats the document",
         {{"a", "开始"}, {"cfg.theme.1.name", "卡尔托"}},
         {{"a", "Start"}, {"cfg.theme.1.name", "Kalto"}},
         {"zh: \"cfg.theme.1.name\" is the configuration document's own text"}},
        {"a name for a row the document lacks",
         {{"a", "开始"}},
         {{"a", "Start"}, {"cfg.theme.1.name", "Kalto"}, {"cfg.theme.9.name", "Nobody"}},
         {"zh: lacks \"cfg.theme.9.name\"", "\"cfg.theme.9.name\" is used nowhere"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::CheckTables({{"zh", c.zh}, {"en", c.en}}, {"a"}, document), c.issues) << c.what;
}

// A key is made of the table, the row's id and the member, as in "cfg.playerlevel.3.rank_name".
// Theme row 2 yields none because its name is empty, and the useHead row yields none although its
// member is called "name" as well.
TEST(ConfigTexts, TheDocumentNeedsAKeyPerRowAndTranslatedMemberWithAText) {
    auto doc = rt::ParseJsonObject(R"({
        "theme": [{"id": 1, "name": "卡尔托", "prefab": "Kalto_skin01"}, {"id": 2, "name": ""}],
        "playerlevel": [{"id": 3, "rank_name": "青铜三", "rank": "DuanWei_1"}],
        "useHead": [{"id": 1, "name": "headIcon_0"}]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(config_text::KeysOf(*doc), (std::set<std::string>{"cfg.theme.1.name", "cfg.playerlevel.3.rank_name"}))
        << "an empty text needs none; icon and template names are no texts";
}

TEST(TextTableCheck, ParsesOnlyFlatObjectsOfStrings) {
    text::Table t;
    std::string error;
    EXPECT_TRUE(text::ParseTable(R"({"a": "x", "b": "{0} y"})", t, error));
    EXPECT_EQ(t.size(), 2u);
    // One text for each way to fail: not an object, a value that is a number, a nested object, and
    // text cut off in the middle. The table still holds two entries when the first is parsed, so
    // the empty table afterwards shows that a failure clears what was there.
    for (const char* bad : {R"(["a"])", R"({"a": 3})", R"({"a": {"b": "c"}})", R"({"a": "x",)"}) {
        EXPECT_FALSE(text::ParseTable(bad, t, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_TRUE(t.empty()) << bad;
    }
}

TEST(TextTableCheck, PlaceholdersAreFilledByNameAndOthersLeftAlone) {
    // Braces that are empty or hold a space make no placeholder. The names come back in the order
    // of the text.
    EXPECT_THAT(text::Placeholders("{0} of {name}, {} and {a b} stay"), ElementsAre("0", "name"));
    // {1} has no value and stays, and so does the lone brace at the end. The value "{1}" put in
    // for {name} also stays as it is, so a player's text with braces in it cannot pull in other
    // values.
    EXPECT_EQ(text::Fill("{0} x {1} = {name}{", {{"0", "2"}, {"name", "{1}"}}), "2 x {1} = {1}{")
        << "a value is not filled again";
}

// The first source that names a known language wins. With the system list fr, en, zh the choice is
// en, since fr is passed over and en comes before zh. A saved "xx" is passed over in the same way,
// then de, which leaves zh.
TEST(TextLanguage, CommandLineThenSavedThenSystemThenChinese) {
    struct Case {
        const char* commandLine;
        const char* saved;
        std::vector<std::string> system;
        const char* chosen;
    } cases[] = {
        {"", "", {}, "zh"},
        {"", "", {"fr", "en", "zh"}, "en"},
        {"", "zh", {"en"}, "zh"},
        {"en", "zh", {"zh"}, "en"},
        {"", "xx", {"de"}, "zh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextManager::ChooseLanguage(c.commandLine, c.saved, c.system), c.chosen)
            << c.commandLine << "/" << c.saved;
}

struct Listener : rt::Object {
    int heard = 0;
    void Heard(EventArg) { ++heard; }
};

// The running game's texts over a content folder of our own.
class TextManagerTest : public testing_support::EngineTest {
protected:
    // The content path must point at the temporary folder before a test makes its manager, or the
    // shipped tables would be read.
    void SetUp() override {
        EngineTest::SetUp();
        savedContent_ = rt::Paths::Content();
        rt::Paths::SetContent(content_.path());
        // An ofstream creates no directories, so the text folder has to exist before the first
        // Write.
        std::filesystem::create_directories(content_.path() + "/text");
        Write("zh", R"({"hello": "你好", "score": "{0}分"})");
        Write("en", R"({"hello": "Hello", "score": "{0} pts"})");
    }
    // The content path is shared by the process, so it goes back to the saved one for the tests
    // that follow.
    void TearDown() override {
        rt::Paths::SetContent(savedContent_);
        EngineTest::TearDown();
    }
    void Write(const char* lang, const char* body) {
        // Opening truncates, so a second Write for a language replaces its table. The temporary
        // stream closes at the end of the statement, so the file is complete when Write returns.
        std::ofstream(content_.path() + "/text/" + lang + ".json") << body;
    }
    // The component belongs to the object made here; tests hold a plain pointer and don't delete
    // it. A test that needs another table writes it before calling this.
    TextManager* Make() { return rt::CreateObject("TextManager")->AddComponent<TextManager>(); }

    // Destroyed with the fixture, after TearDown has already moved the content path away from it.
    testing_support::TempDir content_;
    std::string savedContent_;
};

TEST_F(TextManagerTest, AMissingKeyShowsItselfAndIsLoggedOnce) {
    TextManager* t = Make();
    // The capture begins after the manager exists, so lines logged while it starts don't count.
    rt::LogCapture log;
    EXPECT_EQ(t->Text("hello"), "你好");
    // A missing key comes back as its own text, never as an empty one; asking twice still logs a
    // single line.
    EXPECT_EQ(t->Text("nope"), "nope");
    EXPECT_EQ(t->Text("nope"), "nope");
    EXPECT_EQ(log.Count("nope"), 1);
    EXPECT_EQ(t->Format("score", {"12"}), "12分");
    EXPECT_EQ(rt::ui::LookupText("hello"), "你好") << "packages look texts up through the manager";
}

TEST_F(TextManagerTest, ABrokenTableFallsBackToChineseWithOneLine) {
    // The object is cut off after the comma, so parsing fails as a whole and even "hello" is not
    // taken from it.
    Write("en", R"({"hello": "Hello",)");
    TextManager* t = Make();
    rt::LogCapture log;
    // The failed load leaves the manager in Chinese with working texts, not in English with an
    // empty table.
    t->Load("en");
    EXPECT_EQ(t->Language(), "zh");
    EXPECT_EQ(t->Text("hello"), "你好");
    EXPECT_EQ(log.Count("en.json"), 1);
}

// In Chinese the name comes straight from the row. In English the key is built from skinid: 1
// gives "cfg.theme.1.name", which the table has, while 2 gives "cfg.theme.2.name", which it lacks,
// so the row's own skinname is shown.
TEST_F(TextManagerTest, AConfigurationNameIsTheDocumentsInChineseAndTheTablesElseTheDocumentsLoggedOnce) {
    Write("en", R"({"hello": "Hello", "cfg.theme.1.name": "Kalto"})");
    TextManager* t = Make();
    SkinData kalto, tevrin;
    kalto.skinid = 1;
    kalto.skinname = "卡尔托";
    tevrin.skinid = 2;
    tevrin.skinname = "泰文";
    EXPECT_EQ(config_text::Name(kalto), "卡尔托");
    t->Load("en");
    // Starts after the load, so the count covers only the lookups below, two of which miss the
    // same key.
    rt::LogCapture log;
    EXPECT_EQ(config_text::Name(kalto), "Kalto");
    EXPECT_EQ(config_text::Name(tevrin), "泰文") << "a row newer than the table reads as the document has it";
    EXPECT_EQ(config_text::Name(tevrin), "泰文");
    EXPECT_EQ(log.Count("cfg.theme.2.name"), 1);
}

TEST_F(TextManagerTest, ASwitchIsRememberedAndAnnounced) {
    TextManager* t = Make();
    Listener listener;
    EventManager::GameEventOn(GameEventType::LanguageChanged, &listener,
                              EventDele::Of<&Listener::Heard>(&listener));
    // A language without a table is refused: the call returns false and listeners hear nothing.
    EXPECT_FALSE(t->Switch("xx"));
    EXPECT_EQ(listener.heard, 0);
    // A switch that succeeds does three things: it loads the table, raises LanguageChanged once
    // and stores the choice under kPreferenceKey.
    EXPECT_TRUE(t->Switch("en"));
    EXPECT_EQ(t->Text("hello"), "Hello");
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(rt::KeyValueStore::Default().GetString(TextManager::kPreferenceKey), "en");
    // The listener is a local of this test while registrations are shared by the process, so the
    // handler comes off before the listener goes.
    EventManager::GameEventOff(GameEventType::LanguageChanged, &listener,
                               EventDele::Of<&Listener::Heard>(&listener));
}

}  // namespace
