// Input scripts tapping and waiting for the views of the running view manager.

#include "platform/render/InputScript.h"
#include "ui/UIPauseView.h"
#include "ui/UIViewTestSupport.h"
#include "ui/ViewScriptTargets.h"

using ui_test::UIViewTest;

namespace {

class ScriptOnViews : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        m = MakeManager();
        Frames(1);
        EventManager::GameOn(GameStatType::ContinueGame, EventDele::Of<&ScriptOnViews::OnContinue>(this));
    }
    void Play(const std::string& text, int frames) {
        std::string error;
        ASSERT_TRUE(script.Parse(text, "s", error)) << error;
        script.SetTargets(ViewScriptTargets());
        script.Attach(*engine);
        Frames(frames);
    }
    void OnContinue(EventArg) { ++continued; }
    UIManager* m = nullptr;
    rt::InputScript script;
    int continued = 0;
};

TEST_F(ScriptOnViews, WaitsForTheDialogThenTapsItsButton) {
    Play("2 wait UIPauseView\n+10 tap UIPauseView/PauseCenter/ContinueBtn\n", 20);
    EXPECT_EQ(continued, 0);
    EXPECT_GT(script.heldFrames(), 15);
    m->OpenPopView(UIViewType::UIPauseView);
    Frames(20);
    EXPECT_EQ(continued, 1) << script.failure();
    EXPECT_TRUE(m->mPopDic.empty());
    EXPECT_TRUE(script.failure().empty());
}

TEST_F(ScriptOnViews, TapFailuresNameWhatIsWrong) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"UIPauseView/PauseCenter/Nope", "no child \"Nope\" in \"PauseCenter\""},
        {"UIPauseView/PauseCenter/title/x", "\"title\" has no children"},
        {"UILoadView/pro_bar", "covered by \"mask\""},
        {"UIResultView/NormalBtn", "the view is not open"},
    };
    m->OpenPopView(UIViewType::UIPauseView);
    Frames(30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        glm::vec2 at;
        std::string why;
        const std::string s = c.path;
        const std::size_t slash = s.find('/');
        EXPECT_FALSE(ViewScriptTargets().locate(s.substr(0, slash), s.substr(slash + 1), at, why));
        EXPECT_EQ(why, c.why);
    }
    // A hidden widget is not tapped either.
    auto* pause = dynamic_cast<UIPauseView*>(m->mCurPop.Get());
    ASSERT_TRUE(pause && pause->mHomeBtn);
    pause->mHomeBtn->setVisible(false);
    glm::vec2 at;
    std::string why;
    EXPECT_FALSE(ViewScriptTargets().locate("UIPauseView", "PauseCenter/HomeBtn", at, why));
    EXPECT_EQ(why, "\"HomeBtn\" is hidden");
}

TEST_F(ScriptOnViews, TheCentreIsInScreenPixels) {
    m->OpenPopView(UIViewType::UIPauseView);
    Frames(30);
    auto* pause = dynamic_cast<UIPauseView*>(m->mCurPop.Get());
    ASSERT_TRUE(pause && pause->mContinueBtn);
    glm::vec2 at;
    std::string why;
    ASSERT_TRUE(ViewScriptTargets().locate("UIPauseView", "PauseCenter/ContinueBtn", at, why)) << why;
    const rt::Rect r = pause->mContinueBtn->GlobalRect();
    const float s = rt::ui::Stage::Get().contentScale();
    EXPECT_NEAR(at.x, (r.x + r.w / 2) * s, 0.01f);
    EXPECT_NEAR(at.y, (r.y + r.h / 2) * s, 0.01f);
    EXPECT_EQ(rt::ui::Stage::Get().HitTestScreen(at)->Root(), pause->MUIPlane());
}

}  // namespace
