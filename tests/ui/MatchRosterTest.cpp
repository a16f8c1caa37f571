// The match view's roster: each opponent, once found, shows the portrait of
// the hero and skin it was placed with on the map, not its avatar.

#include "battle/BattleFixture.h"
#include "ui/UIMatchView.h"
#include "ui/UIViewTestSupport.h"

#include <algorithm>

using ui_test::UIViewTest;

namespace {

TEST_F(UIViewTest, FoundOpponentsShowTheHeroAndSkinTheyPlay) {
    RoleManager* roster = battle_test::StartBattleWorld();
    ASSERT_TRUE(ResourcesManager::Instance()->LoadTemplateFolderNow("Prefabs"));  // the arenas
    ASSERT_FALSE(HasFailure());
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"MatckTime":"1:2"}})");
    UIManager* m = MakeManager({"UIMatchView", "UIGameInView"});
    Frames(1);
    m->ShowViewUI(UIViewType::UIMatchView, nullptr);
    auto* v = dynamic_cast<UIMatchView*>(m->mCurView.Get());
    ASSERT_NE(v, nullptr);
    ASSERT_GE(v->mItems.size(), 2u);
    Frames(2);

    // What the map placed: every opponent's skin model.
    std::vector<std::string> placed;
    for (const auto& [id, obj] : roster->MBirthRoleIdAndDataList()) {
        auto rec = roster->GetBirthRoleDataById(id);
        if (rec && !rec->_isMainRole && obj) placed.push_back("ui://skin/SkinIcon_" + obj->name());
    }
    ASSERT_EQ(placed.size(), v->mItems.size());

    ASSERT_TRUE(RunUntil([&] {
        return std::none_of(v->MB_GCList.begin(), v->MB_GCList.begin() + static_cast<long>(v->mItems.size()),
                            [](const auto& slot) { return slot->GetChild("RotateImg")->visible(); });
    }, 4 * 60));
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < v->mItems.size(); ++i) shown.push_back(v->MB_GCList[i]->GetChild("Icon")->icon());
    std::sort(placed.begin(), placed.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, placed);
}

}  // namespace
