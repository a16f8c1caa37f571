// Input scripts tapping and waiting for the views of the running view manager.

#include "platform/render/InputScript.h"
#include "ui/UIPauseView.h"
#include "ui/UIViewTestSupport.h"
#include "ui/ViewScriptTargets.h"

using ui_test::UIViewTest;

namespace {

// Connects an input script to the views of a full manager. ContinueGame events are counted, so a
// tap shows up by its effect in the game and not just by the script's own report.
class ScriptOnViews : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        m = MakeManager();
        Frames(1);
        EventManager::GameOn(GameStatType::ContinueGame, EventDele::Of<&ScriptOnViews::OnContinue>(this));
    }
    // Parses the text, sets the targets, attaches the script to the engine and then runs the
    // frames. The script stays attached, so later calls of Frames in a test go on playing it.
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
    // The wait starts at frame 2 and no dialog opens during these 20 frames, so the script is held
    // for more than 15 of them and the tap behind the wait must not happen.
    Play("2 wait UIPauseView\n+10 tap UIPauseView/PauseCenter/ContinueBtn\n", 20);
    EXPECT_EQ(continued, 0);
    EXPECT_GT(script.heldFrames(), 15);
    m->OpenPopView(UIViewType::UIPauseView);
    // The +10 counts on from the end of the wait, so 20 frames are enough for the dialog to be
    // found and its button tapped.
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
    // One case for each way a path can fail: a wrong child name, a step into a widget that holds
    // no children, a widget under the open dialog's mask, and a view that is not open.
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
        // The text before the first slash is the view's name; the rest, slashes included, is the
        // path inside it.
        const std::size_t slash = s.find('/');
        EXPECT_FALSE(ViewScriptTargets().locate(s.substr(0, slash), s.substr(slash + 1), at, why));
        EXPECT_EQ(why, c.why);
    }
    // A hidden widget is not tapped either.
    auto* pause = dynamic_cast<UIPauseView*>(m->mCurPop.Get());
    ASSERT_TRUE(pause && pause->mHomeBtn);
    // The path itself is right, so the reason must speak of the hidden state and not of a missing
    // child.
    pause->mHomeBtn->setVisible(false);
    glm::vec2 at;
    std::string why;
    EXPECT_FALSE(ViewScriptTargets().locate("UIPauseView", "PauseCenter/HomeBtn", at, why));
    EXPECT_EQ(why, "\"HomeBtn\" is hidden");
}

// A name ending in '*' stands for the shown child of that beginning nearest a
// point; none shown is "not on screen", none of that name a mistake.
TEST_F(ScriptOnViews, AStarTakesTheNearestShownMatch) {
    m->OpenPopView(UIViewType::UIPauseView);
    Frames(30);
    auto* pause = dynamic_cast<UIPauseView*>(m->mCurPop.Get());
    ASSERT_TRUE(pause);
    auto* center = dynamic_cast<rt::ui::Panel*>(pause->MUIPlane()->GetChild("PauseCenter"));
    ASSERT_TRUE(center);
    rt::ui::Widget* hint = center->GetChild("hint");
    rt::ui::Widget* hint2 = center->GetChild("hint_2");
    ASSERT_TRUE(hint && hint2);
    const rt::ScriptTargets t = ViewScriptTargets();
    glm::vec2 hintAt, hint2At, at;
    std::string why;
    // The two plain names are looked up first, and their positions are what the star results are
    // compared with. A plain name needs no point, hence the empty one.
    ASSERT_EQ(t.find("UIPauseView", "PauseCenter/hint", {}, hintAt, why), rt::TargetState::Shown);
    ASSERT_EQ(t.find("UIPauseView", "PauseCenter/hint_2", {}, hint2At, why), rt::TargetState::Shown);
    // The point lies 300 further along y than hint_2, on the side away from hint, so hint_2 is the
    // nearer match. The next lookup does the same on hint's side.
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/hint*", hint2At + glm::vec2(0, 300), at, why), rt::TargetState::Shown);
    EXPECT_EQ(at, hint2At);
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/hint*", hintAt - glm::vec2(0, 300), at, why), rt::TargetState::Shown);
    EXPECT_EQ(at, hintAt);
    hint->setVisible(false);
    // The point is the hidden hint's own position, so a lookup that ignored visibility would
    // return hint here.
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/hint*", hintAt, at, why), rt::TargetState::Shown);
    EXPECT_EQ(at, hint2At) << "a hidden match is passed over";
    hint2->setVisible(false);
    // NotShown and Missing are kept apart: a match that exists but is hidden may still appear,
    // while a name that fits no child is a mistake in the script.
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/hint*", hintAt, at, why), rt::TargetState::NotShown);
    EXPECT_EQ(why, "no \"hint*\" is shown");
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/nope*", hintAt, at, why), rt::TargetState::Missing);
    // A view that is not open counts as not shown, since it may open later.
    EXPECT_EQ(t.find("UIResultView", "NormalBtn", hintAt, at, why), rt::TargetState::NotShown);
    EXPECT_EQ(t.find("UIPauseView", "PauseCenter/Nope", hintAt, at, why), rt::TargetState::Missing);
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
    // GlobalRect is in stage units and the content scale turns them into pixels. A button at x =
    // 200 with width 120 and scale 1.5 has its centre at (200 + 60) * 1.5 = 390.
    const float s = rt::ui::Stage::Get().contentScale();
    EXPECT_NEAR(at.x, (r.x + r.w / 2) * s, 0.01f);
    EXPECT_NEAR(at.y, (r.y + r.h / 2) * s, 0.01f);
    // Hit testing the same point must land in the pause view's own tree, which proves that a tap
    // there reaches the dialog.
    EXPECT_EQ(rt::ui::Stage::Get().HitTestScreen(at)->Root(), pause->MUIPlane());
}

}  // namespace
