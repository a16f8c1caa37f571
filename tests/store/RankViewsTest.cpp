// The leaderboard, the rank reward dialog and the achievements through the
// view manager against the bundled backend: the rows drawn from its answers,
// claims with the balances before and after, each refusal shown with nothing
// changed, a claim that got no answer, and the reward icons.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "data/DataManager.h"
#include "app/GameManager.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "store/UIChenJiusView.h"
#include "store/UIRankView.h"
#include "store/UIUserDuanWeiView.h"
#include "ui/UIMainView.h"

namespace {

using StoreTest::kWatched;

// Gives a "<no child>" marker when the panel or the child is missing, so a comparison fails with
// the child's name in the message instead of crashing on a null pointer. Callers may therefore
// pass the unchecked result of a dynamic_cast.
std::string TextOf(rt::ui::Panel* p, const char* child) {
    rt::ui::Widget* w = p ? p->GetChild(child) : nullptr;
    return w ? w->text() : "<no " + std::string(child) + ">";
}
// Same marker scheme as TextOf, for the icon address instead of the text.
std::string IconOf(rt::ui::Panel* p, const char* child) {
    rt::ui::Widget* w = p ? p->GetChild(child) : nullptr;
    return w ? w->icon() : "<no " + std::string(child) + ">";
}
// Expected icons go through the package's own URL function, so the tests compare full resource
// addresses and need only the bare resource name.
std::string Skin(const std::string& res) { return rt::ui::Packages::URL("skin", res); }

// Shared helpers for the ranking, tier reward and achievement tests; the derived fixtures add what
// their own dialog needs.
class RankViews : public StoreTest::StoreViews {
protected:
    // The account id is kept as text; std::stoi throws on anything that is not a number, which
    // ends the test as a failure.
    int OwnId() { return std::stoi(Snapshot().GetUser(Account_UserType::user_id)); }
    // `i` counts rows from 0 in drawn order, so place 1 is row 0. The result is null when the item
    // is not a panel, hence the checks before use.
    rt::ui::Panel* Row(UIRankView* v, int i) { return dynamic_cast<rt::ui::Panel*>(v->mList->GetItem(i)); }
    // Hands the dialog a ready-made answer as its data, with no ranking request sent, so a test
    // can choose scores, ties and malformed text that a fresh backend would not produce. `c` is a
    // local: it lives through the two frames run here and is gone once the helper returns.
    UIRankView* OpenRanking(const std::string& answer) {
        UIViewClass c;
        c.DataStr = answer;
        manager->OpenPopView(UIViewType::UIRankView, &c);
        Frames(2);
        return dynamic_cast<UIRankView*>(manager->mPopDic[UIViewType::UIRankView].Get());
    }
};

// The lobby itself, so its ranking button can be pressed.
class LobbyRank : public RankViews {
protected:
    // Extends the inherited list instead of replacing it, so whatever the base fixture names stays
    // available next to the lobby.
    std::vector<std::string> Views() const override {
        auto v = RankViews::Views();
        v.push_back("UIMainView");
        return v;
    }
};

TEST_F(LobbyRank, TheLobbysRankingButtonOpensTheBackendsLeaderboardWithThePlayersRow) {
    // The lobby need not be the current view at once. The cast gives null for another view, so the
    // frames run until the lobby is there, and only then is its button looked up.
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<UIMainView*>(manager->mCurView.Get()) != nullptr; }));
    auto* lobby = dynamic_cast<UIMainView*>(manager->mCurView.Get());
    TapWidget(lobby->mMainCenter_2->GetChild("PaiHangBtn"));
    // The dialog opens on the backend's answer, not on the tap, so its entry in the map is awaited
    // before it is read.
    ASSERT_TRUE(RunUntil([&] { return manager->mPopDic.count(UIViewType::UIRankView) > 0; })) << "the ranking answer opens it";
    Frames(2);
    auto* v = dynamic_cast<UIRankView*>(manager->mPopDic[UIViewType::UIRankView].Get());
    ASSERT_NE(v, nullptr);
    // A fresh backend knows one account: the player, first, once.
    ASSERT_EQ(v->RankingList.size(), 1u);
    EXPECT_EQ(v->User_id, OwnId());
    rt::ui::Panel* row = Row(v, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row, "rankText"), "1");
    EXPECT_EQ(Page(row, "c_state"), 0) << "the player's own row";
    // The two controllers are separate: c_state is 0 for the player's own row whatever its place,
    // while c_state_level follows the place, here 1.
    EXPECT_EQ(Page(row, "c_state_level"), 1);
    EXPECT_EQ(TextOf(row, "iconName"), Snapshot().GetUser_Base_NickName());
    EXPECT_EQ(TextOf(row, "rankName"), "青铜一") << "no experience yet";
    EXPECT_EQ(IconOf(row, "rankIcon"), Skin("DuanWei_1"));
    ASSERT_TRUE(v->mMyRow->visible());
    EXPECT_EQ(TextOf(v->mMyRow.Get(), "rankText"), "1");
    v->CloseBtnFun();
    Frames(2);
    EXPECT_EQ(manager->mPopDic.count(UIViewType::UIRankView), 0u);
}

// Checks the order by score, the tie, the skipped duplicate and the player's place taken from
// user_rank. Sorted by score the rows run 23500, 1000, 900, 900, 120; of the two at 900 the one
// listed later in the answer (503) is expected first.
TEST_F(RankViews, LeaderboardOrdersTheEntriesAndMarksThePlayerOnceAtItsTruePlace) {
    // The account id is given by the backend, so it is spliced into the JSON in both spots; the
    // view can only recognise the player's copy in rank_list if the two match.
    const std::string own = std::to_string(OwnId());
    // The player (rank 40 on the backend) is also in the list; two entries tie at 900.
    UIRankView* v = OpenRanking(R"({"code":"0","user_rank":{"user_id":)" + own +
                                R"(,"nickname":"我","avatar":"headIcon_2","score":120,"rank":40},"rank_list":[)"
                                R"({"user_id":501,"nickname":"甲","avatar":"headIcon_3","score":900},)"
                                R"({"user_id":502,"nickname":"乙","avatar":"http://x/a.png","score":23500},)"
                                R"({"user_id":503,"nickname":"丙","avatar":"headIcon_4","score":900},)"
                                R"({"user_id":)" + own + R"(,"nickname":"我","score":120},)"
                                R"({"user_id":504,"nickname":"丁","avatar":"headIcon_5","score":1000}]})");
    ASSERT_NE(v, nullptr);
    struct Want {
        const char* name;
        const char* place;
        int state, level;
        const char* tier;
    };
    // Both controller pages stop at 4: places 1 to 4 give level 1 to 4, and place 40 gives level 4
    // as well. For other players the state equals that number; the player's row has state 0. The
    // player shows "40", the backend's rank, although it is drawn as the fifth row.
    const Want want[] = {{"乙", "1", 1, 1, "王者五"}, {"丁", "2", 2, 2, "白银一"}, {"丙", "3", 3, 3, "青铜五"},
                         {"甲", "4", 4, 4, "青铜五"}, {"我", "40", 0, 4, "青铜二"}};
    // rank_list has five entries; without the player's copy four remain, and the row from
    // user_rank makes five again.
    ASSERT_EQ(v->RankingList.size(), std::size(want)) << "the player's copy in the list is skipped";
    for (int i = 0; i < static_cast<int>(std::size(want)); ++i) {
        rt::ui::Panel* row = Row(v, i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(TextOf(row, "iconName"), want[i].name) << "row " << i;
        EXPECT_EQ(TextOf(row, "rankText"), want[i].place) << want[i].name;
        EXPECT_EQ(Page(row, "c_state"), want[i].state) << want[i].name;
        EXPECT_EQ(Page(row, "c_state_level"), want[i].level) << want[i].name;
        EXPECT_EQ(TextOf(row, "rankName"), want[i].tier) << want[i].name;
    }
    // Row 0 is entry 502, whose avatar is a web address and falls back to the default picture; row
    // 1 is entry 504, whose resource name is used as given.
    EXPECT_EQ(IconOf(Row(v, 0), "icon"), Skin("headIcon_0")) << "a web address is no avatar resource";
    EXPECT_EQ(IconOf(Row(v, 1), "icon"), Skin("headIcon_5"));
    EXPECT_EQ(TextOf(v->mMyRow.Get(), "rankText"), "40");
    EXPECT_EQ(Page(v->mMyRow.Get(), "c_state"), 0);

    // An answer that is not an object draws an empty board, not a crash.
    manager->ClosePopView(UIViewType::UIRankView);
    // The old board is closed and given its frames before the same view type is opened again; `v`
    // is then set anew and must not be used in between.
    Frames(2);
    v = OpenRanking("not json");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->RankingList.empty());
    EXPECT_FALSE(v->mMyRow->visible());
}

// Fixture for claiming tier rewards: real matches raise the account's level, because the backend
// checks a claim against its own record.
class RankReward : public RankViews {
protected:
    // Wins matches through the backend until the account reaches `level`.
    void PlayUpTo(int level) {
        // An ASSERT in a helper leaves only the helper, not the test. That is one reason the tests
        // check lobby_level() again after PlayUpTo.
        ASSERT_NE(GameManager::Instance(), nullptr);
        // The limit of ten matches keeps the test from running forever if wins stop raising the
        // level. The helper only promises "at least `level`", so tests that need an exact level
        // assert it themselves.
        for (int i = 0; i < 10 && lobby_level() < level; ++i) WinMatch();
        ASSERT_GE(lobby_level(), level);
    }
    // Read afresh from the snapshot on each call, so the loop above sees the level the last match
    // brought.
    static int lobby_level() { return std::stoi(Snapshot().GetUser(Account_UserType::level)); }
    UIUserDuanWeiView* OpenReward() {
        return Open<UIUserDuanWeiView>(UIViewType::UIUserDuanWeiView);
    }
    bool RewardOpen() { return manager->mPopDic.count(UIViewType::UIUserDuanWeiView) > 0; }
};

// The steps build on one another: a claim without an answer must leave the reward due, the video
// claim then pays it, and the later refusals are measured against that same balance.
TEST_F(RankReward, ANewTierIsCollectedOnceDoubledAfterANetworkFailureAndRefusedWhenPaid) {
    PlayUpTo(2);
    ASSERT_EQ(lobby_level(), 2);
    auto record = DataManager::Instance()->GetPlayerLevelConfig(2);
    ASSERT_TRUE(record);
    // The reward is written as "code:amount". Checking the five characters "1000:" first makes
    // substr(5) the bare amount: "1000:500" would give 500.
    ASSERT_EQ(record->reward_entities.substr(0, 5), "1000:") << "level 2 pays coins";
    const long long amount = std::stoll(record->reward_entities.substr(5));
    UIUserDuanWeiView* v = OpenReward();
    ASSERT_NE(v, nullptr);
    rt::ui::Panel* center = v->mCenter.Get();
    EXPECT_EQ(Page(center, "c_state"), 3) << "level 2: (2 mod 5) + 1";
    EXPECT_EQ(TextOf(center, "iconText"), record->rank_name);
    EXPECT_EQ(IconOf(center, "icon"), Skin(record->rank));
    EXPECT_EQ(IconOf(center, "rewardIcon"), Skin("ThemeIcon_jinbi")) << "the reward's entity icon";
    EXPECT_EQ(TextOf(center, "rewardText"), "x" + std::to_string(amount));

    // No answer: the toast, the dialog stays, nothing paid.
    const long long before = Balance(Account_UserType::money);
    // Nothing answers at this address, so the claim ends without a reply. The setting is shared by
    // later requests and has to be put back before the next claim.
    NetSettings::Current().serverUrl = "http://127.0.0.1:1/";
    // The close button is also the plain claim: it asks for the reward, and the dialog goes away
    // only once the backend has answered.
    v->CloseBtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("网络异常,请重试"));
    EXPECT_TRUE(RewardOpen());
    EXPECT_FALSE(v->mBusy);
    EXPECT_EQ(Balance(Account_UserType::money), before);

    // The video path: the level reward and its doubling, then the dialog closes.
    NetSettings::Current().serverUrl = liveUrl;
    // Calls the advert callback directly with the "watched" result, so the claim is made without
    // showing a video. The earlier failure paid nothing, so the total is exactly twice the amount.
    v->ShowRewardVideoAdCallBack(kWatched);
    ASSERT_TRUE(RunUntil([&] { return !RewardOpen(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Balance(Account_UserType::money), before + 2 * amount);
    // level_rewarded holds the last level paid, as text; it moves from "1" to "2" although the
    // amount was doubled.
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::level_rewarded), "2");

    // Opened again, both ways are refused as paid, shown, and nothing changes.
    for (bool doubled : {false, true}) {
        v = OpenReward();
        ASSERT_NE(v, nullptr);
        if (doubled) {
            v->ShowRewardVideoAdCallBack(kWatched);
        } else {
            v->CloseBtnFun();
        }
        // A refusal closes the dialog, unlike a missing answer, which leaves it open for another
        // try.
        ASSERT_TRUE(RunUntil([&] { return !RewardOpen(); })) << (doubled ? "video" : "plain");
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(Toasted("段位奖励已领取"));
        EXPECT_EQ(Balance(Account_UserType::money), before + 2 * amount) << (doubled ? "video" : "plain");
    }

    // A tier above the account's (a stale dialog) is refused as not reached.
    v = OpenReward();
    ASSERT_NE(v, nullptr);
    // The account stands at level 2, so overwriting the dialog's level with 3 makes it claim a
    // tier the backend has not recorded.
    v->mLevel = 3;
    v->CloseBtnFun();
    ASSERT_TRUE(RunUntil([&] { return !RewardOpen(); }));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("段位未达到"));
    EXPECT_EQ(Balance(Account_UserType::money), before + 2 * amount);
}

// Claims are made level by level: one dialog stays open and moves from level 2 to level 3, and
// closes after the last one due.
TEST_F(RankReward, TwoLevelsReachedBeforeClaimingAreShownAndPaidOneAfterTheOther) {
    PlayUpTo(3);
    ASSERT_EQ(lobby_level(), 3);
    // With level 1 marked as paid and the account at level 3, exactly levels 2 and 3 are due.
    ASSERT_EQ(Snapshot().GetUser(Account_UserType::level_rewarded), "1");
    auto two = DataManager::Instance()->GetPlayerLevelConfig(2);
    auto three = DataManager::Instance()->GetPlayerLevelConfig(3);
    ASSERT_TRUE(two && three);
    ASSERT_EQ(two->reward_entities.substr(0, 5), "1000:");
    ASSERT_EQ(three->reward_entities.substr(0, 5), "1000:");
    const long long before = Balance(Account_UserType::money);
    UIUserDuanWeiView* v = OpenReward();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mLevel, 2) << "the lowest level not paid comes first";
    EXPECT_EQ(TextOf(v->mCenter.Get(), "iconText"), two->rank_name);
    v->CloseBtnFun();
    // The dialog stays open after this first claim, so waiting for it to close would time out; the
    // end of mBusy is awaited instead, and the same `v` is used further on.
    ASSERT_TRUE(RunUntil([&] { return !v->mBusy; }));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RewardOpen()) << "level 3 is still due";
    EXPECT_EQ(v->mLevel, 3);
    EXPECT_EQ(TextOf(v->mCenter.Get(), "iconText"), three->rank_name);
    EXPECT_EQ(TextOf(v->mCenter.Get(), "rewardText"), "x" + three->reward_entities.substr(5));
    v->CloseBtnFun();
    ASSERT_TRUE(RunUntil([&] { return !RewardOpen(); }));
    ASSERT_TRUE(Settle());
    // Both plain amounts are added once each, with no doubling, since no video was involved.
    EXPECT_EQ(Balance(Account_UserType::money),
              before + std::stoll(two->reward_entities.substr(5)) + std::stoll(three->reward_entities.substr(5)));
    EXPECT_EQ(Snapshot().GetUser(Account_UserType::level_rewarded), "3");
}

// Finds achievement rows by kind, since a kind's number is not its position in the list.
class Achievements : public RankViews {
protected:
    UIChenJiusView* OpenView() {
        auto* v = Open<UIChenJiusView>(UIViewType::UIChenJiusView);
        Frames(30);  // scaled in, so taps land where the rows are drawn
        return v;
    }
    // Gives the row index of a kind, or -1 when the view has no such kind.
    int IndexOf(UIChenJiusView* v, int kind) {
        auto it = std::find(v->ChengJiuTypeList.begin(), v->ChengJiuTypeList.end(), kind);
        return it == v->ChengJiuTypeList.end() ? -1 : static_cast<int>(it - v->ChengJiuTypeList.begin());
    }
    // Scrolls the row into view and runs a frame before fetching it, because the list reuses its
    // items. A pointer from an earlier call may show another kind after scrolling, so the tests
    // call this again after a claim.
    rt::ui::Panel* RowOf(UIChenJiusView* v, int kind) {
        v->mList->ScrollToView(IndexOf(v, kind));
        Frames(1);
        return dynamic_cast<rt::ui::Panel*>(v->mList->GetItem(IndexOf(v, kind)));
    }
};

// Follows the skins kind through its levels: one claim by a tap, one without an answer, one that
// succeeds on retry and one refused. The balance is compared with the same starting value `d0`
// throughout.
TEST_F(Achievements, EveryKindHasARowAndAReachedLevelIsClaimedThroughTheBackend) {
    UIChenJiusView* v = OpenView();
    ASSERT_NE(v, nullptr);
    const auto& kinds = DataManager::Instance()->GetAchievement_Type_levelAndConfig();
    ASSERT_EQ(v->ChengJiuTypeList.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(v->ChengJiuTypeList[i], kinds.At(i).first) << "table order";

    // A kind with no count yet: its first level at 0.
    rt::ui::Panel* wins = RowOf(v, 1);
    ASSERT_NE(wins, nullptr);
    // The first Find takes the kind, the second the level within it.
    const AchievementConfig* w1 = kinds.Find(1)->Find(1);
    EXPECT_EQ(TextOf(wins, "name"), w1->name);
    EXPECT_EQ(TextOf(wins, "barText"), w1->desc + "(0/" + std::to_string(w1->require_num) + ")");
    // Page 0 of c_state is a level not yet reached, page 1 one that can be claimed.
    EXPECT_EQ(Page(wins, "c_state"), 0);
    EXPECT_EQ(IconOf(wins, "icon"), Skin(w1->icon));
    EXPECT_EQ(IconOf(wins, "rewardIcon"), Skin(EntityIconResource(w1->rewards)));
    EXPECT_EQ(TextOf(wins, "iconText"), "x" + std::to_string(w1->amount));

    // Skins owned: a new account's five default skins reach levels 1 (2) and 2 (5).
    const auto* skins = kinds.Find(5);
    ASSERT_NE(skins, nullptr);
    const AchievementConfig* s1 = skins->Find(1);
    const AchievementConfig* s2 = skins->Find(2);
    const AchievementConfig* s3 = skins->Find(3);
    // The pointers are tested first in the chain, so a missing level fails the assertion before
    // its reward is read.
    ASSERT_TRUE(s1 && s2 && s3 && s1->rewards == 2000 && s2->rewards == 2000) << "skin levels pay diamonds";
    rt::ui::Panel* row = RowOf(v, 5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Page(row, "c_state"), 1) << TextOf(row, "barText");
    EXPECT_EQ(IconOf(row, "rewardIcon"), Skin("ThemeIcon_zunshi"));
    auto* bar = dynamic_cast<rt::ui::ProgressBar*>(row->GetChild("bar"));
    ASSERT_NE(bar, nullptr);
    // Five skins against a requirement of two would be 250 percent; the bar stops at 100.
    EXPECT_DOUBLE_EQ(bar->value(), 100.0) << "counted past the requirement, drawn full";

    const long long d0 = Balance(Account_UserType::diamond);
    TapWidget(row->GetChild("btn"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("领取成就奖励成功"));
    EXPECT_EQ(Balance(Account_UserType::diamond), d0 + s1->amount);
    row = RowOf(v, 5);
    EXPECT_EQ(TextOf(row, "name"), s2->name) << "the row moves to the next level";
    EXPECT_EQ(Page(row, "c_state"), 1);

    // No answer: the failure toast, the row and the balance as they were.
    NetSettings::Current().serverUrl = "http://127.0.0.1:1/";
    // List_BtnFun takes the kind, not the row index. Calling it directly leaves out the tap, so
    // scrolling cannot affect this claim.
    v->List_BtnFun(5);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("领取成就奖励失败"));
    EXPECT_EQ(Balance(Account_UserType::diamond), d0 + s1->amount);
    EXPECT_EQ(TextOf(RowOf(v, 5), "name"), s2->name);
    NetSettings::Current().serverUrl = liveUrl;

    // Pressed again: level 2 is paid once, and level 3 (10 skins) is not reached.
    v->List_BtnFun(5);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Balance(Account_UserType::diamond), d0 + s1->amount + s2->amount);
    row = RowOf(v, 5);
    EXPECT_EQ(TextOf(row, "name"), s3->name);
    EXPECT_EQ(Page(row, "c_state"), 0);
    // Five skins are owned and ten are needed, so the backend refuses and the balance stays at the
    // sum of the first two levels.
    v->List_BtnFun(5);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("成就尚未达成")) << "the backend's refusal is shown";
    EXPECT_EQ(Balance(Account_UserType::diamond), d0 + s1->amount + s2->amount);
    EXPECT_EQ(TextOf(RowOf(v, 5), "name"), s3->name);
    EXPECT_FALSE(v->mBusy);
}

TEST_F(Achievements, TheListScrollsAndARowScrolledBackShowsItsOwnKind) {
    UIChenJiusView* v = OpenView();
    ASSERT_NE(v, nullptr);
    rt::ui::List* list = v->mList.Get();
    // Without room to scroll the steps below would not move any row, and the test would pass
    // without checking reuse.
    ASSERT_GT(list->maxScroll(), 0.0f) << "more rows than fit: the list scrolls";
    const int last = static_cast<int>(v->mRows.size()) - 1;
    list->setScrollPos(list->maxScroll());
    Frames(1);
    auto* bottom = dynamic_cast<rt::ui::Panel*>(list->GetItem(last));
    ASSERT_NE(bottom, nullptr);
    // Compared with the view's own row data, so the test holds whatever kinds the table puts first
    // and last.
    EXPECT_EQ(TextOf(bottom, "name"), v->mRows[static_cast<size_t>(last)].name);
    list->setScrollPos(0);
    Frames(1);
    auto* top = dynamic_cast<rt::ui::Panel*>(list->GetItem(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(TextOf(top, "name"), v->mRows[0].name);
    // The reused item's button claims the kind it shows now.
    const long long d0 = Balance(Account_UserType::diamond);
    // The list is back at the top, so the tap lands on row 0, whose kind has no reached level in a
    // new account; a refusal and an unchanged balance are expected.
    TapWidget(top->GetChild("btn"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("成就尚未达成")) << "kind " << v->mRows[0].kind << " is not reached";
    EXPECT_EQ(Balance(Account_UserType::diamond), d0);
}

}  // namespace

#endif
