#pragma once
// A view manager on a fresh engine, with the view templates under "prefabs"
// pointing at the real UI packages of content/ui/.

#include "frame/EventManager.h"
#include "frame/GameManager.h"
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
#include "ui/UIManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui_test {

class UIViewTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedW_ = rt::Screen::width;
        savedH_ = rt::Screen::height;
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        rt::Input::Reset();
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::ui::Packages::ForgetLogged();
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        RegisterUIComponents();
    }
    void TearDown() override {
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::ui::Packages::ForgetLogged();
        EventManager::ResetForTests();
        NetAccount::CurAccount().ResetForTests();
        rt::Input::Reset();
        rt::Screen::width = savedW_;
        rt::Screen::height = savedH_;
        EngineTest::TearDown();
    }

    // The manager object as the boot scene has it (templates for `views` only, when given).
    UIManager* MakeManager(std::vector<std::string> views = {}) {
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
        rt::SceneObject* o = engine->Instantiate(t);
        return o ? o->GetComponent<UIManager>() : nullptr;
    }

    // A boot object that never runs its start-up (tests drive its flags).
    GameManager* MakeGameManager() {
        rt::SceneObject* o = rt::CreateObject("GameManager");
        o->SetActive(false);
        return o->AddComponent<GameManager>();
    }

    void Tap(float x, float y) {
        rt::Input::PushTouch({rt::TouchPhase::Down, 0, {x, y}});
        Frames(1);
        rt::Input::PushTouch({rt::TouchPhase::Up, 0, {x, y}});
        Frames(1);
    }
    // Taps the middle of a widget.
    void TapWidget(const rt::ui::Widget* w) {
        rt::Rect r = w->GlobalRect();
        float s = rt::ui::Stage::Get().contentScale();
        Tap((r.x + r.w * 0.5f) * s, (r.y + r.h * 0.5f) * s);
    }

private:
    int savedW_ = 0, savedH_ = 0;
};

}  // namespace ui_test
