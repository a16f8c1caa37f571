// The match view's staging and the fail dialog's countdown and revival, with
// the desktop stand-in for the rewarded video.

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "net/Helper.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widgets.h"
#include "ui/RewardAdOverlay.h"
#include "ui/UIMatchView.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIResultFailView.h"
#include "ui/UIViewTestSupport.h"

#include <algorithm>

using ui_test::UIViewTest;

namespace {

// Each test drives a real UIManager over the shipped config with Frames, at 60 frames to the
// second, and reads the views' members directly. `doc` keeps an editable copy of that config, `m`
// shows which page and pop-ups are up, and `revived` counts the AfreshGame events, so a test can
// tell a granted revival from a dialog that merely closed.
class FlowTest : public UIViewTest {
protected:
    // The config has to be in DataManager before the managers are made and a view opens. The
    // ASSERTs leave only this function, so `gm` and `m` stay null when the config fails to load.
    void SetUp() override {
        UIViewTest::SetUp();
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto parsed = rt::ParseJsonObject(text);
        ASSERT_TRUE(parsed);
        doc = *parsed;
        ASSERT_TRUE(DataManager::Instance()->SetDataManager(doc));
        gm = MakeGameManager();
        m = MakeManager({"UILoadView", "UIMatchView", "UIGameInView", "UIResultView", "UIResultFailView", "UIPopUpAdView"});
        Frames(1);
        EventManager::GameOn(GameStatType::AfreshGame, EventDele::Of<&FlowTest::OnAfresh>(this));
    }
    // Only one test installs the overlay, but it is removed after each of them, and before the
    // base fixture goes down, so an ASSERT that leaves that test early cannot hand it on to the
    // next one.
    void TearDown() override {
        RewardAdOverlay::Uninstall();
        UIViewTest::TearDown();
    }
    // The first mission fields `n` opponents.
    void Opponents(int n) {
        // Only the row with id 1 is edited, then the whole document is loaded again. Call it
        // before the match view opens, as the view makes its items from this count.
        for (auto& row : doc["mission"]) {
            if (rt::MemberText(row, "id") == "1") row["enemyNum"] = n;
        }
        ASSERT_TRUE(DataManager::Instance()->SetDataManager(doc));
    }
    void OnAfresh(EventArg) { ++revived; }
    // Text left in mShowStr by an earlier toast does not count: a missing or hidden pop-up reads
    // as an empty string.
    std::string Toast() {
        auto* n = dynamic_cast<UIPopUpAdView*>(m->mUIPopUpAdView.Get());
        return n && n->mPop && n->mPop->visible() ? n->mShowStr : "";
    }

    rt::Json doc;
    GameManager* gm = nullptr;
    UIManager* m = nullptr;
    int revived = 0;
};

TEST_F(FlowTest, OpponentsAppearAtTheirOwnTimesAndTheBattleFollowsOneSecondAfterTheLast) {
    // The setting is "min:max" in seconds, so each opponent draws a time between 2 and 5.
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"MatckTime":"2:5"}})");
    Opponents(3);
    m->ShowViewUI(UIViewType::UIMatchView, nullptr);
    auto* v = dynamic_cast<UIMatchView*>(m->mCurView.Get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->matchMin, 2);
    EXPECT_EQ(v->matchMax, 5);
    ASSERT_EQ(v->mItems.size(), 3u);
    EXPECT_EQ(v->mTimeText->text(), "等待中:0秒");
    EXPECT_EQ(v->mMT_c_stage->selectedIndex(), 0);
    std::vector<float> times;
    // Copied now because the items belong to the match view, which is gone by the time the checks
    // below run.
    for (const auto& item : v->mItems) times.push_back(item._matchTime);
    // -1 marks a slot still searching, so only the first frame that shows its opponent is
    // recorded; a slot never found fails the comparison below.
    std::vector<float> found(3, -1.0f);
    std::vector<std::string> counter{v->mTimeText->text()};
    float battleAt = -1;
    const double start = rt::Time::time();
    // Eight seconds is a generous limit: the last opponent comes at 5 at the latest and the battle
    // at 6. If it never starts, battleAt stays -1 and fails its check.
    for (int f = 0; f < 8 * 60 && battleAt < 0; ++f) {
        Frames(1);
        const float t = static_cast<float>(rt::Time::time() - start);
        if (m->mCurView->mViewName == "UIGameInView") {
            battleAt = t;
            break;  // the match view is gone
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // Slot i belongs to item i, and its RotateImg is visible only while the search goes
            // on.
            if (found[i] < 0 && !v->MB_GCList[i]->GetChild("RotateImg")->visible()) found[i] = t;
        }
        if (v->mTimeText->text() != counter.back()) counter.push_back(v->mTimeText->text());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Times are sampled once a frame, so an opponent is seen up to one frame late; the extra
        // half frame absorbs rounding.
        EXPECT_NEAR(found[i], times[i], 1.5f / 60);
        EXPECT_GE(times[i], 2.0f);
        EXPECT_LE(times[i], 5.0f);
    }
    // The latest opponent need not be in the last slot, since each has its own time.
    const float last = *std::max_element(found.begin(), found.end());
    EXPECT_NEAR(battleAt, last + 1.0f, 2.5f / 60);
    // The battle cannot start before 2 + 1 = 3 seconds, so 0, 1 and 2 must all have been shown.
    // Matching entry i to second i also catches a skipped or repeated number.
    ASSERT_GE(counter.size(), 3u);
    for (std::size_t i = 0; i < counter.size(); ++i) EXPECT_EQ(counter[i], "等待中:" + std::to_string(i) + "秒");
}

TEST_F(FlowTest, SlotsMakeOneCentredRowBelowSixAndTwoRowsFromSix) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"MatckTime":"1:1"}})");
    Opponents(4);
    m->ShowViewUI(UIViewType::UIMatchView, nullptr);
    auto* v = dynamic_cast<UIMatchView*>(m->mCurView.Get());
    ASSERT_NE(v, nullptr);
    // Slots stand 10 apart, so n of them take step * n - 10: the last has no gap after it. With w
    // = 100, five slots would take 5 * 110 - 10 = 540.
    const float w = v->MB_GCList[0]->width(), W = v->mMatchBottom->width(), step = w + 10;
    struct Case {
        int n;
        std::vector<glm::vec2> xy;
    };
    // Each case lists only the places that pin the layout down. For seven, the first five fill the
    // upper row from x = 0 and the other two are centred in a row 170 lower.
    const Case cases[] = {
        {1, {{(W - w) / 2, 0}}},
        {5, {{(W - (step * 5 - 10)) / 2, 0}, {(W - (step * 5 - 10)) / 2 + step * 4, 0}}},
        {7, {{0, 0}, {step * 4, 0}, {(W - (step * 2 - 10)) / 2, 170}, {(W - (step * 2 - 10)) / 2 + step, 170}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Called directly, so one open view serves all the counts, whatever number of opponents it
        // was opened with.
        v->LayoutSlots(c.n);
        std::vector<glm::vec2> shown;
        for (const auto& s : v->MB_GCList) {
            if (s->visible()) shown.push_back(s->xy());
        }
        // This must hold before the fixed indices below are used. Five slots are then cut down to
        // the two ends of the row, seven to the ends of the upper row and both lower slots.
        ASSERT_EQ(static_cast<int>(shown.size()), c.n);
        if (c.n == 5) shown = {shown.front(), shown.back()};
        if (c.n == 7) shown = {shown[0], shown[4], shown[5], shown[6]};
        ASSERT_EQ(shown.size(), c.xy.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].x, c.xy[i].x, 1e-3f) << i;
            EXPECT_NEAR(shown[i].y, c.xy[i].y, 1e-3f) << i;
        }
    }
}

TEST_F(FlowTest, AMissingMatchTimeIsLoggedOnceAndTheMatchStillStarts) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"MatckTime":"soon"}})");
    Opponents(2);
    rt::LogCapture cap;
    m->ShowViewUI(UIViewType::UIMatchView, nullptr);
    EXPECT_EQ(cap.Count("MatckTime"), 1);
    // The default maximum covers the last opponent, one second more leads to the battle and one is
    // spare.
    Frames((UIMatchView::kDefaultMatchMax + 2) * 60);
    EXPECT_EQ(m->mCurView->mViewName, "UIGameInView");
}

TEST_F(FlowTest, TheFailCountdownRunsDownToTheResultPage) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"FailCountDown":"5"}})");
    m->OpenPopView(UIViewType::UIResultFailView);
    auto* d = dynamic_cast<UIResultFailView*>(m->mCurPop.Get());
    ASSERT_NE(d, nullptr);
    auto* img = dynamic_cast<rt::ui::Image*>(d->mTimeImg.Get());
    ASSERT_NE(img, nullptr);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
    std::vector<std::string> texts{d->mTimeText->text()};
    float lastFill = 1.0f;
    int frames = 0;
    // Ends when the dialog leaves mPopDic; the limit of ten seconds, twice the countdown, stops a
    // dialog that never closes.
    while (m->mPopDic.count(UIViewType::UIResultFailView) && frames < 10 * 60) {
        Frames(1);
        ++frames;
        // `img` and `d` point into the dialog, which may have closed during this very frame, so
        // they are read only while it is still listed.
        if (!m->mPopDic.count(UIViewType::UIResultFailView)) break;
        EXPECT_LE(img->fillAmount(), lastFill);
        lastFill = img->fillAmount();
        if (d->mTimeText->text() != texts.back()) texts.push_back(d->mTimeText->text());
    }
    // Only changes of the text are collected, so this proves that no number is skipped and that 0
    // is seen before the dialog closes.
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    // 0.15 seconds is nine frames, so 291 to 309 frames pass.
    EXPECT_NEAR(frames / 60.0f, 5.0f, 0.15f);
    ASSERT_TRUE(m->mCurView);
    EXPECT_EQ(m->mCurView->mViewName, "UIResultView");
    EXPECT_EQ(revived, 0);
}

TEST_F(FlowTest, AWatchedVideoRevivesOnceAndClosesTheDialog) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"FailCountDown":"5"}})");
    m->OpenPopView(UIViewType::UIResultFailView);
    auto* d = dynamic_cast<UIResultFailView*>(m->mCurPop.Get());
    Frames(10);
    TapWidget(d->mAdBtn.Get());  // headless: the answer comes at once
    Frames(1);
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::AfreshGame);
    EXPECT_TRUE(m->mPopDic.empty());
    EXPECT_EQ(m->mCurView->mViewName, "UILoadView") << "the page under the dialog stays";
    // Six seconds outlast the five of the countdown; if it still ran, it would bring up
    // UIResultView.
    Frames(6 * 60);
    EXPECT_EQ(m->mCurView->mViewName, "UILoadView") << "a closed dialog's countdown is over";
}

TEST_F(FlowTest, TheDesktopVideoHoldsTheCountdownAndAnEarlyCloseGrantsNothing) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"FailCountDown":"2"}})");
    // With the overlay in place the tap no longer gets its answer at once: it comes when the video
    // ends or is closed.
    RewardAdOverlay::Install();
    m->OpenPopView(UIViewType::UIResultFailView);
    auto* d = dynamic_cast<UIResultFailView*>(m->mCurPop.Get());
    TapWidget(d->mAdBtn.Get());
    RewardAdOverlay* overlay = RewardAdOverlay::Get();
    ASSERT_TRUE(overlay->showing());
    // 150 frames are 2.5 seconds against a countdown of 2.
    Frames(150);  // longer than the countdown: it waits for the video
    EXPECT_TRUE(m->mPopDic.count(UIViewType::UIResultFailView));
    auto* close = overlay->object().GetComponent<rt::ui::UIPanel>()->ui()->GetChild("CloseBtn");
    TapWidget(close);
    EXPECT_FALSE(overlay->showing());
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(Toast(), "暂未观看完广告");
    EXPECT_TRUE(m->mPopDic.count(UIViewType::UIResultFailView)) << "the dialog stays and counts on";

    // Watched to the end this time.
    TapWidget(d->mAdBtn.Get());
    ASSERT_TRUE(overlay->showing());
    // The two extra frames allow for rounding and for the dialog to close after the reward.
    Frames(static_cast<int>(RewardAdOverlay::kSeconds * 60) + 2);
    EXPECT_FALSE(overlay->showing());
    EXPECT_EQ(revived, 1);
    EXPECT_TRUE(m->mPopDic.empty());
}

}  // namespace
