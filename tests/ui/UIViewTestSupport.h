#pragma once
// A view manager on a fresh engine, with the view templates under "prefabs"
// pointing at the real UI packages of content/ui/.

#include "app/Boot.h"
#include "app/GameManager.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "net/NetAccount.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "ui/UIComponents.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "platform/ui/UIPanel.h"
#include "support/TestEngine.h"
#include "uikit/UiKitTestSupport.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui_test {

// The view manager object of the boot scene, on `engine` (templates for `views` only, when given).
inline UIManager* InstantiateViewManager(rt::Engine& engine, std::vector<std::string> views = {}) {
    std::string text;
    EXPECT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "scenes/Boot.json"), text));
    auto scene = rt::ParseJsonObject(text);
    EXPECT_TRUE(scene);
    rt::Json node;
    for (const auto& o : (*scene)["objects"]) {
        if (o.value("name", "") == "UIManager") node = o;
    }
    EXPECT_TRUE(node.is_object()) << "the boot scene carries the view manager";
    if (!views.empty()) {
        rt::Json& list = node["children"][0]["children"];
        rt::Json kept = rt::Json::array();
        for (const auto& t : list) {
            if (std::find(views.begin(), views.end(), t.value("name", "")) != views.end()) kept.push_back(t);
        }
        list = kept;
    }
    rt::Template t;
    t.name = "UIManager";
    std::string error;
    EXPECT_TRUE(rt::ParseTemplateNode(node, t.root, error)) << error;
    rt::SceneObject* o = engine.Instantiate(t);
    // The rest of the managers, as arena makes them once the boot scene is loaded.
    CreateManagers();
    return o ? o->GetComponent<UIManager>() : nullptr;
}

// The shipped configuration tables in the data manager.
inline void LoadShippedConfig() {
    std::string text;
    ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
    auto doc = rt::ParseJsonObject(text);
    ASSERT_TRUE(doc && DataManager::Instance()->SetDataManager(*doc));
}

// Opens a view of any kind as the game does (a dialog over the page, or the
// page) and answers it; CloseView closes a dialog again (a page stays until
// the next one replaces it).
inline UIViewBase* OpenView(UIManager* m, UIViewType type) {
    if (IsPopType(type)) {
        m->OpenPopView(type);
        return m->mCurPop.Get();
    }
    m->ShowViewUI(type, nullptr);
    return m->mCurView.Get();
}
inline void CloseView(UIManager* m, UIViewType type) {
    if (IsPopType(type)) m->ClosePopView(type);
}

// The toolkit fixture (screen, stage, packages, input reset around each test)
// plus the game's event bus and account snapshot.
class UIViewTest : public uikit_test::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        RegisterUIComponents();
        CreateManagers(ManagerSet::Battle);
    }
    void TearDown() override {
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        UiKitTest::TearDown();
    }

    // The manager object as the boot scene has it (templates for `views` only, when given).
    UIManager* MakeManager(std::vector<std::string> views = {}) { return InstantiateViewManager(*engine, std::move(views)); }

    // A boot object that never runs its start-up (tests drive its flags).
    GameManager* MakeGameManager() {
        rt::SceneObject* o = rt::CreateObject("GameManager");
        o->SetActive(false);
        return o->AddComponent<GameManager>();
    }
    // The boot object as the boot scene carries it: its first frame starts the game.
    GameManager* MakeBootingGameManager() { return rt::CreateObject("GameManager")->AddComponent<GameManager>(); }

    // Taps the middle of a widget.
    void TapWidget(const rt::ui::Widget* w) {
        rt::Rect r = w->GlobalRect();
        const glm::vec2 at = rt::ui::Stage::Get().ToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        Tap(at.x, at.y);
    }
};

}  // namespace ui_test
