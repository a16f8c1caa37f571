// The names a configuration document refers to, checked against the content:
// every referring field reports a name content lacks, once, by table, row and key.

#include "DataTestSupport.h"

#include "data/ConfigNames.h"

#include <gtest/gtest.h>

namespace {

using data_test::AllLines;
using data_test::Row;
using data_test::ShippedDocument;

// The content folders are read on the first call only; the static then serves the other tests as a
// shared, read-only set.
const cfg::ContentNames& RepositoryContent() {
    static const cfg::ContentNames names = cfg::ReadContentNames(rt::Paths::Content(), rt::Paths::Generated());
    return names;
}

TEST(ConfigNames, TheShippedDocumentNamesOnlyWhatContentHas) {
    // These two stop the test if the folders yielded no names, so that the verdict below rests on
    // a real set.
    ASSERT_FALSE(RepositoryContent().icons.empty()) << "no icons under " << rt::Paths::Generated();
    ASSERT_TRUE(RepositoryContent().templates.count("Prefabs"));
    cfg::IssueList issues;
    cfg::CheckContentNames(ShippedDocument(), RepositoryContent(), issues);
    EXPECT_TRUE(issues.Empty()) << AllLines(issues);
}

TEST(ConfigNames, EveryReferringFieldReportsAMissingName) {
    struct Case {
        const char* table;
        const char* idKey;
        const char* id;
        const char* key;
    };
    // The prefab column of theme appears twice because what it refers to depends on the row.
    const Case cases[] = {
        {"mission", "id", "3", "map"},          {"theme", "id", "102", "prefab"},   // a skin's model
        {"theme", "id", "1", "icon"},           {"theme", "id", "903", "prefab"},   // a talent's icon
        {"propsConfig", "type", "4", "prefab"}, {"roleConfig", "type", "2", "icon_resName"},
        {"skillConfig", "id", "21", "skinIocn"}, {"aiNameConfig", "name", "一刀流", "icon_resName"},
        {"box", "id", "2", "icon"},             {"items", "id", "1", "icon"},
        {"mall_product", "id", "11", "icon"},   {"playerlevel", "id", "7", "rank"},
        {"rewards", "id", "101", "icon"},       {"achievement", "id", "1", "texticon"},
        {"lottery", "id", "3", "icon"},         {"useHead", "id", "2", "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.key);
        // A fresh copy for each case keeps the damage to one field, which is why exactly one issue
        // is the right count.
        rt::Json doc = ShippedDocument();
        rt::Json& row = Row(doc, c.table, c.idKey, c.id);
        row[c.key] = "Missing_Name_9";
        cfg::IssueList issues;
        cfg::CheckContentNames(doc, RepositoryContent(), issues);
        ASSERT_EQ(issues.Size(), 1u) << AllLines(issues);
        const cfg::ConfigIssue& i = issues.Items()[0];
        EXPECT_EQ(i.table, c.table);
        EXPECT_EQ(i.key, c.key);
        // For tables keyed by type or name, only the table and the column are compared.
        if (std::string(c.idKey) == "id") {
            EXPECT_EQ(i.row, c.id);
        }
        EXPECT_NE(i.message.find("Missing_Name_9"), std::string::npos) << i.message;
    }
}

TEST(ConfigNames, NamesAreLookedUpInTheirOwnFolderAndPageNumbersAreNoNames) {
    // Two edits are made but one issue is expected. The map name exists in content, though in
    // another folder, so it is still refused for a mission; the made-up prefab on prop kind 0 has
    // to pass unreported.
    rt::Json doc = ShippedDocument();
    // A pickup template exists, but not as a map.
    Row(doc, "mission", "id", "1")["map"] = "PropsPick_Hp_1";
    // Shelf 3 of the mall carries a page number in its icon; kind 0 is never placed.
    Row(doc, "propsConfig", "type", "0")["prefab"] = "Nothing_0";
    cfg::IssueList issues;
    cfg::CheckContentNames(doc, RepositoryContent(), issues);
    ASSERT_EQ(issues.Size(), 1u) << AllLines(issues);
    EXPECT_EQ(issues.Items()[0].table, "mission");
    // The message has to name the folder that was searched, since the name itself can be found
    // elsewhere in the content.
    EXPECT_NE(issues.Items()[0].message.find("Prefabs"), std::string::npos);
}

}  // namespace
