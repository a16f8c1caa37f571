// Every icon the configuration document or the code names exists in the
// shared package "skin" (drawn by tools/icongen at build time).

#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "platform/ui/Package.h"
#include "ui/UIViewTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <set>

using ui_test::UIViewTest;

namespace {

// Gathers the names into a set first, so an icon used by many rows is looked up once, and then
// asks the package for each.
TEST_F(UIViewTest, SkinHoldsEveryIconTheGameNames) {
    std::string text;
    ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
    auto doc = rt::ParseJsonObject(text);
    ASSERT_TRUE(doc);
    // These names are checked whether or not a row of the document mentions them.
    std::set<std::string> names = {"ThemeIcon_jinbi", "ThemeIcon_zunshi", "RankIn_1", "headIcon_0"};
    for (int i = 1; i <= 5; ++i) names.insert("RoguelikeType_" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) names.insert("KillIcon_" + std::to_string(i));
    // Columns whose text is an icon name, spelt exactly as the document must spell them. A new
    // icon column has to be added here or its icons go unchecked.
    const std::set<std::string> keys = {"icon", "skinicon", "skinIocn", "icon_resName", "rank", "texticon"};
    for (auto& [table, rows] : doc->items()) {
        if (!rows.is_array()) continue;
        for (const auto& row : rows) {
            if (!row.is_object()) continue;
            for (auto& [k, v] : row.items()) {
                if (!v.is_string() || v.get<std::string>().empty()) continue;
                // The name column counts as an icon in the useHead table alone.
                if (keys.count(k) || (table == "useHead" && k == "name")) names.insert(v.get<std::string>());
            }
            // A theme row of type 1 with the prefab "Hero" adds Hero_skill_1 to Hero_skill_3.
            if (table == "theme" && row.value("type", 0) == 1 && row.contains("prefab"))
                for (int i = 1; i <= 3; ++i) names.insert(row["prefab"].get<std::string>() + "_skill_" + std::to_string(i));
        }
    }
    rt::ui::Package* skin = rt::ui::Packages::AddPackage("skin/skin");
    ASSERT_NE(skin, nullptr);
    // Guards against an empty pass: if the tables or columns were renamed, few names would be
    // found and the loop below would prove little.
    ASSERT_GT(names.size(), 90u);
    for (const auto& n : names) {
        bool digits = std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) continue;  // numeric placeholders of some tables, not icons
        EXPECT_NE(skin->Image(n), nullptr) << n << " (generated folder " << rt::Paths::Generated() << ")";
    }
    // The interface shapes the packages use.
    for (const char* shape : {"panel", "panel_rim", "button", "pill", "circle"}) {
        rt::ui::PackageImage* img = skin->Image(shape);
        ASSERT_NE(img, nullptr) << shape;
        // A record in the package does not prove that its picture is on the disk, so the path is
        // checked too.
        EXPECT_TRUE(std::filesystem::exists(img->path)) << img->path;
    }
}

}  // namespace
