// The result page against the bundled backend: the match report, then the
// coin reward collected plain or doubled, granted exactly once by the
// backend's ledger whatever the player presses and whatever the network does.

#ifdef ARENA_TEST_WITH_SERVER

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "app/GameManager.h"
#include "net/BundledBackend.h"
#include "net/KeptCalls.h"
#include "platform/core/Input.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "ui/UIComponents.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIResultView.h"
#include "ui/UIViewTestSupport.h"

using namespace nettest;

namespace {

// Plays the end of a match against a real backend: a match is staged, the result page opens and
// reports it, a press or key collects the reward, and the coins in the account snapshot are
// compared with those before. The match must be staged before the page opens, because the report
// needs the play id that the backend hands out at the start. To lose a call on the way, tests
// point the server address at a dead port and later restore it; calls that got no answer are kept
// and sent again. The reward amounts come from the mission configuration, not from numbers in the
// tests.
class ResultCollect : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // The screen size is static and outlives the test, so it is saved here and restored in
        // TearDown.
        savedW = rt::Screen::width;
        savedH = rt::Screen::height;
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        // Input, stage, packages and events are shared by the whole process; they are emptied here
        // and again in TearDown so that no test sees another's leftovers.
        rt::Input::Reset();
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        EventManager::ResetForTests();
        RegisterUIComponents();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with `m`
        // still null.
        ASSERT_TRUE(LogIn());
        rt::SceneObject* g = rt::CreateObject("GameManager");
        // Switched off before the component is added, so the game manager never sits on an active
        // object here.
        g->SetActive(false);
        gm = g->AddComponent<GameManager>();
        m = ui_test::InstantiateViewManager(*engine, {"UILoadView", "UIResultView", "UIMainView", "UIPopUpAdView"});
        Frames(1);
    }
    void TearDown() override {
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::Input::Reset();
        EventManager::ResetForTests();
        rt::Screen::width = savedW;
        rt::Screen::height = savedH;
        EndToEnd::TearDown();
    }
    // A started match with the player and one opponent left on the roster.
    void PlayedMatch(bool win) {
        Outcome start = Call([&](Outcome& o) { Net().Send<calls::GameStart>(o.Hear(), 0); });
        ASSERT_EQ(start.completes.size(), 1u);
        RoleManager* rm = RoleManager::Instance();
        // The backend's own id for this match; the report carries it, and a kept report is
        // recognised by it later.
        rm->Match().playId = rt::MemberText(*rt::ParseJsonObject(start.completes[0]), "play_id");
        rm->Match().isWin = win;
        rm->InitMissionConfig();
        auto me = rm->SetBirthRoleIdAndData(rt::CreateObject("p"), 0, "我", RoleKingType::Kalto, "skin", "headIcon_0", true);
        rm->SetMMainRoleId(me->_id);
        // These three figures return on the page as "1", "251" and "90".
        me->_roleSkillNumber = 1;
        me->_atk_output = 250.5f;
        me->_beHit_damage = 90;
        // Because this opponent is still on the roster, the page is expected to show second place.
        rm->SetBirthRoleIdAndData(rt::CreateObject("ai"), 1, "对手", RoleKingType::Tevrin, "skin", "headIcon_1", false);
    }
    UIResultView* OpenFilled() {
        m->ShowViewUI(UIViewType::UIResultView, nullptr);
        auto* page = dynamic_cast<UIResultView*>(m->mCurView.Get());
        EXPECT_NE(page, nullptr);
        // Checked before any frame is stepped, since the button appears once the page has filled.
        EXPECT_FALSE(page->mNormalBtn->visible()) << "hidden until the report is answered";
        // The page also fills when the report fails, so this helper works with the backend out of
        // reach.
        EXPECT_TRUE(RunUntil([&] { return page->mFilled; }));
        // Lets everything the page sent come to an end, so that a later change of the server
        // address cannot hit a request still under way.
        EXPECT_TRUE(Settle());
        return page;
    }
    void Press(rt::ui::Widget* w) {
        rt::Rect r = w->GlobalRect();
        // Presses the middle of the widget, with finger down and finger up handled in separate
        // frames.
        rt::Input::PushTouch({rt::TouchPhase::Down, 0, {r.x + r.w / 2, r.y + r.h / 2}});
        Frames(1);
        rt::Input::PushTouch({rt::TouchPhase::Up, 0, {r.x + r.w / 2, r.y + r.h / 2}});
        Frames(1);
    }
    // The snapshot holds text; std::stol throws when it is not a number, so a missing amount fails
    // the test instead of counting as 0.
    long Coins() { return std::stol(Snapshot().GetUser(Account_UserType::money)); }
    std::string Toast() {
        auto* n = dynamic_cast<UIPopUpAdView*>(m->mUIPopUpAdView.Get());
        // Gives the text only while the popup is visible, so an empty result means that the player
        // sees no message.
        return n && n->mPop && n->mPop->visible() ? n->mShowStr : "";
    }
    // Empty while no view is current, so it can be polled in the middle of a page change.
    std::string Page() { return m->mCurView ? m->mCurView->mViewName : ""; }

    GameManager* gm = nullptr;
    UIManager* m = nullptr;
    int savedW = 0, savedH = 0;
};

TEST_F(ResultCollect, AWinIsReportedShownAndItsCoinsGrantedOnce) {
    PlayedMatch(true);
    // Taken before the page opens: the final sum of exactly `before + mission.win` also shows that
    // the report itself pays no coins.
    const long before = Coins();
    const int stage = std::stoi(Snapshot().GetUser(Account_UserType::stage));
    UIResultView* page = OpenFilled();
    const MissionConfig& mission = RoleManager::Instance()->MMissionConfig();
    EXPECT_EQ(std::stoi(Snapshot().GetUser(Account_UserType::stage)), stage + 1) << "the backend took the win";
    EXPECT_EQ(page->mMingCiText->text(), "第二名");
    EXPECT_EQ(page->mKillText->text(), "1");
    // 250.5 has to appear as 251, so the figure is rounded and not cut off.
    EXPECT_EQ(page->mAtkText->text(), "251") << "damage totals in whole points";
    EXPECT_EQ(page->mBeHitText->text(), "90");
    EXPECT_EQ(page->RewardMoney, mission.win);
    EXPECT_EQ(page->mMoneyText->text(), std::to_string(mission.win));
    EXPECT_FALSE(page->mIconText->text().empty()) << "the rank of the account's level";

    // Two presses in one frame: the second finds the first on its way and sends nothing.
    const rt::Rect r = page->mNormalBtn->GlobalRect();
    // All four touches are queued before the next frame, so one frame has to deal with both
    // presses.
    for (int i = 0; i < 2; ++i) {
        rt::Input::PushTouch({rt::TouchPhase::Down, 0, {r.x + r.w / 2, r.y + r.h / 2}});
        rt::Input::PushTouch({rt::TouchPhase::Up, 0, {r.x + r.w / 2, r.y + r.h / 2}});
    }
    Frames(1);
    // The first collect is already in flight and no longer in the list; a second one would be
    // waiting here.
    EXPECT_TRUE(Net().HttpPostList.empty()) << "one collect call";
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), before + mission.win);

    // The same reward asked again: the backend's ledger refuses it.
    Outcome again = Call([&](Outcome& o) { Net().Send<calls::FissionVideo>(o.Hear(), "1000", std::to_string(mission.win), ""); });
    // The refusal arrives through the error callback, and the coins below must stay as they were.
    EXPECT_EQ(again.errors.size(), 1u);
    EXPECT_EQ(Coins(), before + mission.win);
}

TEST_F(ResultCollect, AVideoDoublesALossesCoins) {
    PlayedMatch(false);
    const long before = Coins();
    UIResultView* page = OpenFilled();
    const int fail = RoleManager::Instance()->MMissionConfig().fail;
    // The page shows the single amount; doubling belongs to the video press, so a reward of 50
    // would pay 100 below.
    EXPECT_EQ(page->RewardMoney, fail);
    Press(page->mAdBtn.Get());  // headless: the video answers at once, watched
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), before + 2 * fail);
}

TEST_F(ResultCollect, ACollectWithoutAnAnswerIsKeptTheLobbyOpensAndItIsPaidOnceLater) {
    PlayedMatch(true);
    const long before = Coins();
    UIResultView* page = OpenFilled();
    const int win = page->RewardMoney;
    const std::string url = NetSettings::Current().serverUrl;
    NetSettings::Current().serverUrl = "http://127.0.0.1:9/";  // nothing listens there
    Press(page->mNormalBtn.Get());
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; })) << "the page lets the player go";
    ASSERT_TRUE(Settle());  // the lobby's own re-send fails as well
    EXPECT_FALSE(Toast().empty());
    // The client does not credit the reward by itself; coins appear only with the backend's
    // answer.
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(kept_calls::Kept(calls::FissionVideo).empty()) << "the collect is kept";

    NetSettings::Current().serverUrl = url;
    for (int i = 0; i < 2; ++i) {  // the lobby opens twice: one payment
        m->ShowViewUI(UIViewType::UIMainView, nullptr);
        // Opening the lobby and this call both offer the kept collect again, so each round tries
        // it in two ways and still only one payment may result.
        kept_calls::ResendKept();
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(Coins(), before + win);
    EXPECT_TRUE(kept_calls::Kept(calls::FissionVideo).empty());
}

TEST_F(ResultCollect, AReportTheBackendMissedIsSentAgainOnceWithLevelExperienceAndBox) {
    PlayedMatch(true);
    const int stage = std::stoi(Snapshot().GetUser(Account_UserType::stage));
    const std::string exp = Snapshot().GetUser(Account_UserType::exp);
    const std::vector<std::string> boxes = NetAccount::CurAccount().CurAccountData.GetUser_boxList();
    const std::string url = NetSettings::Current().serverUrl;
    // Switched after the match has started, which needs the backend, and before the page opens,
    // which sends the report.
    NetSettings::Current().serverUrl = "http://127.0.0.1:9/";
    UIResultView* page = OpenFilled();
    EXPECT_TRUE(page->mNormalBtn->visible()) << "the page opens without the report's answer";
    EXPECT_EQ(std::stoi(Snapshot().GetUser(Account_UserType::stage)), stage);
    const std::vector<std::string> kept = kept_calls::Kept(calls::GameEnd);
    ASSERT_FALSE(kept.empty()) << "the report is kept in the preferences";
    // The play id is the first argument of the report call, so it comes first in what was kept.
    EXPECT_EQ(kept[0], RoleManager::Instance()->Match().playId);

    // The backend is back: the next collect sends the report first, once.
    NetSettings::Current().serverUrl = url;
    Press(page->mNormalBtn.Get());
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
    ASSERT_TRUE(Settle());
    kept_calls::ResendKept();
    // A call in flight is no longer in the list, so both the list and the running flag have to be
    // checked.
    EXPECT_TRUE(Net().HttpPostList.empty() && !Net().isRunning) << "nothing left to send";
    EXPECT_TRUE(kept_calls::Kept(calls::GameEnd).empty());
    EXPECT_EQ(std::stoi(Snapshot().GetUser(Account_UserType::stage)), stage + 1) << "the win arrived once";
    EXPECT_NE(Snapshot().GetUser(Account_UserType::exp), exp) << "with its experience";
    EXPECT_NE(NetAccount::CurAccount().CurAccountData.GetUser_boxList(), boxes) << "and its box";
}

TEST_F(ResultCollect, ARewardAlreadyCollectedSaysSoAndLeavesForTheLobby) {
    PlayedMatch(true);
    const long before = Coins();
    UIResultView* page = OpenFilled();
    // The direct call below must ask for the same amount as the button would, so that the backend
    // sees the same reward twice.
    const int win = page->RewardMoney;
    // Collected already (an answer lost on the way): the backend has granted it.
    Outcome first = Call([&](Outcome& o) { Net().Send<calls::FissionVideo>(o.Hear(), "1000", std::to_string(win), ""); });
    ASSERT_EQ(first.completes.size(), 1u);
    Press(page->mNormalBtn.Get());
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
    // Read before Settle steps more frames, during which the message could disappear.
    EXPECT_FALSE(Toast().empty());
    EXPECT_NE(Toast(), "网络异常,请重试") << "the backend's reason, not a retry hint";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Coins(), before + win);
}

// Escape (a phone's back button) is the plain collect: pressed in two frames
// running, online or with the backend gone, it collects once and leaves.
TEST_F(ResultCollect, TheBackKeyCollectsOnceLikeThePlainButtonOnlineAndOffline) {
    // Both passes share one login, so each one starts a new match and measures the coins again.
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        PlayedMatch(true);
        const long before = Coins();
        const std::string url = NetSettings::Current().serverUrl;
        UIResultView* page = OpenFilled();
        const int win = page->RewardMoney;
        while (!m->mPopDic.empty()) m->ClosePopView(m->mPopDic.begin()->first);  // a level reward dialog
        // The report has been answered by now in both passes; only the collect goes missing.
        if (!online) NetSettings::Current().serverUrl = "http://127.0.0.1:9/";
        for (int i = 0; i < 2; ++i) {
            rt::Input::PushKey({"Escape", true});
            Frames(1);
            // No frame follows at once: in the second round this release and the next key press
            // are handled together, and the last release waits for the frames below.
            rt::Input::PushKey({"Escape", false});
        }
        ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
        ASSERT_TRUE(Settle());
        NetSettings::Current().serverUrl = url;
        // The list must be empty when online and filled when offline, which is exactly the value
        // of `online`.
        EXPECT_EQ(kept_calls::Kept(calls::FissionVideo).empty(), online) << "offline the collect is kept";
        // Online nothing is kept and this must change nothing; offline it delivers the one
        // payment.
        kept_calls::ResendKept();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Coins(), before + win) << "paid once";
        EXPECT_TRUE(kept_calls::Kept(calls::FissionVideo).empty());
    }
}

// While the report is unanswered the page offers nothing to collect, and a
// dialog over a filled page keeps the key from it.
TEST_F(ResultCollect, TheBackKeyWaitsForTheReportAndForADialogOverThePage) {
    PlayedMatch(true);
    // Opened directly, because OpenFilled would wait past the state this test needs, in which the
    // report is still unanswered.
    m->ShowViewUI(UIViewType::UIResultView, nullptr);
    auto* page = dynamic_cast<UIResultView*>(m->mCurView.Get());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->mFilled);
    // False means that the key was not used; the collecting flag below shows that it had no hidden
    // effect either.
    EXPECT_FALSE(m->BackKey()) << "nothing shown yet";
    EXPECT_FALSE(page->mCollecting);
    ASSERT_TRUE(RunUntil([&] { return page->mFilled; }));
    ASSERT_TRUE(Settle());
    m->OpenPopView(UIViewType::UIBoxFullView);
    EXPECT_FALSE(m->BackKey());
    EXPECT_FALSE(page->mCollecting) << "the page under the dialog did not collect";
    m->ClosePopView(UIViewType::UIBoxFullView);
    EXPECT_TRUE(m->BackKey());
    // No frame has passed since the key, so the collect starts within the BackKey call itself.
    EXPECT_TRUE(page->mCollecting);
    ASSERT_TRUE(RunUntil([&] { return Page() == "UIMainView"; }));
    ASSERT_TRUE(Settle());
}

}  // namespace

#endif
