// The load, pause and notice views.

#include "net/NetManager.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/UILoadView.h"
#include "ui/UIPauseView.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIViewTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using ui_test::UIViewTest;

namespace {

TEST_F(UIViewTest, LoadViewFollowsTheWorkAndFinishesShortlyAfterIt) {
    // The boot object is inactive, so its own start-up cannot change the flags set below. The load
    // view sees exactly the state the test gives it.
    GameManager* gm = MakeGameManager();
    gm->mPrefabsLoadIsOk = true;
    gm->mLoginServerIsOk = true;
    gm->mAsyncOp = engine->LoadSceneAsync("MainScene");
    gm->mAsyncOp->allowSceneActivation = false;
    UIManager* m = MakeManager();
    rt::LogCapture cap;
    Frames(1);
    auto* load = dynamic_cast<UILoadView*>(m->mCurView.Get());
    ASSERT_NE(load, nullptr);
    auto* bar = load->mPro_bar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(rt::ui::Packages::GetByName("skin")) << "the shared package is added";

    // The bar only rises, never ahead of the work, and passes through the
    // values between (no jump to the end).
    double last = bar->value();
    // between counts the frames with the bar strictly inside 0 and 100, which a jump to the end
    // would leave at 0. workDoneAt keeps the first frame at which loadPro is 1, and -1 until then.
    // frame starts at 1 because one frame has already run.
    int between = 0, frame = 1, workDoneAt = -1;
    for (; frame < 120; ++frame) {
        Frames(1);
        // Has to come before the reads below: load and bar are raw pointers into the view that the
        // lobby has just replaced.
        if (gm->mSceneLoadIsOk) break;  // the lobby replaced the view
        EXPECT_LE(gm->mAsyncOp->progress(), 0.9f) << "activation held back";
        EXPECT_GE(bar->value(), last);
        last = bar->value();
        EXPECT_LE(bar->value(), load->loadPro * 100.0f + 1e-3f);
        if (bar->value() > 0.0 && bar->value() < 100.0) ++between;
        if (workDoneAt < 0 && load->loadPro == 1.0f) workDoneAt = frame;
    }
    ASSERT_TRUE(gm->mSceneLoadIsOk);
    EXPECT_GE(between, 3);
    // 0.25 s at 1/60 s a frame is 15 frames; the sixteenth allows for the frame in which the end
    // is noticed.
    EXPECT_LE(frame - workDoneAt, 16) << "the finish after the last item takes at most 0.25 s of 1/60 s frames";
    EXPECT_EQ(cap.Count("全部准备完成"), 1) << "reported once; the lobby opened once";
    ASSERT_TRUE(m->mCurView);
    EXPECT_EQ(m->mCurView->mViewName, "UIMainView");
}

TEST_F(UIViewTest, LoadViewWaitsForTheLoginBeforeItFills) {
    GameManager* gm = MakeGameManager();
    gm->mPrefabsLoadIsOk = true;
    gm->mAsyncOp = engine->LoadSceneAsync("MainScene");
    gm->mAsyncOp->allowSceneActivation = false;
    UIManager* m = MakeManager();
    // Far more frames than the bar needs to settle, so a value of 50 afterwards means it is
    // waiting, not still moving.
    Frames(600);
    auto* load = dynamic_cast<UILoadView*>(m->mCurView.Get());
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(gm->mSceneLoadIsOk);
    EXPECT_FLOAT_EQ(load->mPro_bar->value(), 50.0f) << "the scene is in, the login is not";

    gm->mLoginServerIsOk = true;
    // Four frames show the bar moving on without finishing. With the twelve below that makes 16,
    // the same limit as in the test above.
    Frames(4);
    EXPECT_FALSE(gm->mSceneLoadIsOk) << "the bar runs on from half, not jumps";
    EXPECT_GT(load->mPro_bar->value(), 50.0f);
    Frames(12);
    EXPECT_TRUE(gm->mSceneLoadIsOk);
    ASSERT_TRUE(m->mCurView);
    EXPECT_EQ(m->mCurView->mViewName, "UIMainView");
}

TEST_F(UIViewTest, LoadViewOffersARetryForAsLongAsTheLoginFails) {
    MakeGameManager();  // only this test's logins run
    UIManager* m = MakeManager();
    Frames(1);
    auto* load = dynamic_cast<UILoadView*>(m->mCurView.Get());
    ASSERT_NE(load, nullptr);
    rt::ui::Panel* box = load->mLoginFail.Get();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(load->mRetryBtn.Get(), nullptr);
    EXPECT_FALSE(box->visible()) << "nothing to retry yet";

    NetManager* net = NetManager::Instance();
    net->LoginFailed("登录请求两次都没有得到回复");
    Frames(1);
    EXPECT_TRUE(box->visible());
    auto* text = box->GetChild<rt::ui::Panel>("FailCenter")->GetChild("FailText");
    // The reason passed to LoginFailed is not what the player reads: the box shows its own fixed
    // text.
    EXPECT_EQ(text->text(), "网络异常,请检查网络后重试");

    // No backend answers here: every retry fails again and the notice comes back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TapWidget(load->mRetryBtn.Get());
        // The tap alone hides the box and starts a new login, before any transfer has ended. That
        // leaves no button to tap twice while a login is running.
        EXPECT_FALSE(box->visible());
        EXPECT_EQ(net->MLoginStage(), NetManager::LoginStage::Running);
        // The transfers fail in real time, not in frames.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The loop ends on failure or after 20 s of real time, so a login that never ends shows up
        // as a failed check below instead of a hanging test.
        while (net->MLoginStage() != NetManager::LoginStage::Failed && std::chrono::steady_clock::now() < giveUp) {
            Frames(1);
            // Frames advance game time only; the short sleep gives the transfers real time to fail
            // without a busy loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The stage may turn to Failed after the view's last update, so the view gets one more
        // frame to show the box again.
        Frames(1);
        EXPECT_TRUE(box->visible());
    }
}

// Opens the pause dialog over the load view and counts the ContinueGame events, so each test can
// tell resuming from leaving.
class PauseTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        m = MakeManager();
        Frames(1);
        // The delegate points at this fixture. UIViewTest::TearDown resets the event bus while the
        // fixture still exists.
        EventManager::GameOn(GameStatType::ContinueGame, EventDele::Of<&PauseTest::OnContinue>(this));
        m->OpenPopView(UIViewType::UIPauseView);
        pause = dynamic_cast<UIPauseView*>(m->mCurPop.Get());
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(pause->mHomeBtn && pause->mContinueBtn);
    }
    void OnContinue(EventArg) { ++continued; }
    UIManager* m = nullptr;
    UIPauseView* pause = nullptr;
    int continued = 0;
};

TEST_F(PauseTest, ContinueResumesTheGameAndCloses) {
    TapWidget(pause->mContinueBtn.Get());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::ContinueGame);
    EXPECT_TRUE(m->mPopDic.empty());
    EXPECT_EQ(m->mPopLast_SortingOrder, 100);
    EXPECT_EQ(m->mCurView->mViewName, "UILoadView") << "the page under it is untouched";
}

TEST_F(PauseTest, HomeGoesToTheLobbyAndCloses) {
    TapWidget(pause->mHomeBtn.Get());
    // Going home must not send ContinueGame on the way, or the battle being left would be told to
    // run on.
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(m->mPopDic.empty());
    ASSERT_TRUE(m->mCurView);
    EXPECT_EQ(m->mCurView->mViewName, "UIMainView");
}

TEST_F(PauseTest, TapsOutsideTheDialogDoNothing) {
    Tap(20, 20);
    EXPECT_EQ(continued, 0);
    // The dialog is still open: the mask takes the tap but does not act as a close button.
    EXPECT_EQ(m->mPopDic.size(), 1u);
    EXPECT_TRUE(rt::ui::Stage::Get().isTouchOnUI()) << "the dialog's mask covers the battle";
}

class ToastTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        m = MakeManager();
        Frames(1);
    }
    UIPopUpAdView* Notice() { return dynamic_cast<UIPopUpAdView*>(m->mUIPopUpAdView.Get()); }
    // Runs frames until the toast on display changes; returns what it shows then ("" when hidden).
    std::string NextShown(std::string current) {
        // At most 2000 frames of 0.02 s, 40 s of game time. A toast that never ends then yields a
        // text that matches no expected one.
        for (int i = 0; i < 2000; ++i) {
            Frames(1, 0.02f);
            UIPopUpAdView* n = Notice();
            // Visibility decides, because mShowStr can still hold the last text after the toast
            // has been hidden.
            std::string now = n->mPop->visible() ? n->mShowStr : "";
            if (now != current) return now;
            // The same text shown again counts once it has been hidden in between.
        }
        return "<stuck>";
    }
    UIManager* m = nullptr;
};

TEST_F(ToastTest, ToastsQueueAndShowOneAfterAnother) {
    m->ShowText("网络异常,请重试");
    UIPopUpAdView* n = Notice();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->MSortingOrder(), 0) << "takes no order from the manager";
    EXPECT_TRUE(n->mPop->visible());
    EXPECT_EQ(n->mShowText->text(), "网络异常,请重试");
    ASSERT_NE(n->mShowTextOpen, nullptr);
    EXPECT_TRUE(n->mShowTextOpen->playing());

    // Three equal texts while another shows: queued once.
    m->ShowText("金币不足");
    m->ShowText("金币不足");
    m->ShowText("金币不足");
    EXPECT_THAT(n->mAllText, testing::ElementsAre("金币不足"));
    // The text on display is off the queue, so it may come again after.
    m->ShowText("网络异常,请重试");
    // Equal texts are dropped only against the queue, not against the toast on display. The text
    // showing now is therefore accepted again, behind the one already waiting.
    EXPECT_THAT(n->mAllText, testing::ElementsAre("金币不足", "网络异常,请重试"));

    float duration = n->mShowTextOpen->totalDuration();
    EXPECT_GT(duration, 0.5f);
    std::vector<std::string> shown;
    std::string cur = "网络异常,请重试";
    // Each round waits for the display to differ from cur, then takes the new text as cur. Two
    // rounds empty the queue, and the call after the loop sees the toast hide.
    for (int k = 0; k < 2; ++k) {
        // Between two toasts "pop" is hidden only within the completion, so the next text follows at once.
        cur = NextShown(cur);
        shown.push_back(cur);
    }
    EXPECT_THAT(shown, testing::ElementsAre("金币不足", "网络异常,请重试"));
    EXPECT_EQ(NextShown(cur), "") << "then it hides";
    EXPECT_TRUE(n->mAllText.empty());

    // One notice view for the whole run.
    m->ShowText("再来");
    EXPECT_EQ(Notice(), n);
    EXPECT_EQ(n->mShowStr, "再来");
}

TEST_F(ToastTest, NoticeDrawsAboveThePageAndTakesNoTouches) {
    m->ShowText("提示");
    UIPopUpAdView* n = Notice();
    rt::ui::Panel* root = n->MUIPlane();
    rt::ui::Panel* page = m->mCurView->MUIPlane();
    EXPECT_GT(root->sortingOrder(), page->sortingOrder());
    rt::Rect r = n->mPop->GlobalRect();
    rt::Input::PushTouch({rt::TouchPhase::Down, 0, {r.x + r.w / 2, r.y + r.h / 2}});
    Frames(1);
    rt::ui::Widget* t = rt::ui::Stage::Get().touchTarget();
    // The touch may land on nothing or on a widget of the page below. Both are fine, as long as
    // the target is not part of the notice's own tree.
    EXPECT_TRUE(t == nullptr || !n->MUIPlane()->IsAncestorOf(t));
}

}  // namespace
