// The reward boxes through the lobby and the bundled backend: a won box in
// its slot counting down on the server's time, opened early by a video or
// plainly once ripe, the box that found no slot, and every refusal shown with
// nothing changed.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "store/UIBoxFullView.h"
#include "store/UIBoxGetView.h"
#include "store/UILotteryView.h"
#include "store/UIMallBoxView.h"
#include "ui/UIBoxSlot.h"
#include "ui/UIMainView.h"

#include <fstream>

namespace {

using StoreTest::StoreViews;

class BoxViews : public StoreViews {
protected:
    std::vector<std::string> Views() const override {
        auto v = StoreViews::Views();
        v.insert(v.end(), {"UIMainView", "UIMallView", "UIBoxGetView", "UIBoxFullView"});
        return v;
    }
    UIMainView* Lobby() { return dynamic_cast<UIMainView*>(manager->mCurView.Get()); }
    rt::ui::Panel* Slot(int i) {
        UIMainView* v = Lobby();
        rt::ui::List* l = v ? v->mBoxSlotList.Get() : nullptr;
        return l ? dynamic_cast<rt::ui::Panel*>(l->GetItem(i)) : nullptr;
    }
    const std::string& Entry(int i) { return Snapshot().GetUser_boxList()[static_cast<size_t>(i)]; }
    // Wins a match and answers the first slot's entry (box 1, ten minutes).
    std::string WinBox() {
        std::string end = WinMatch();
        EXPECT_EQ(end.rfind("failed:", 0), std::string::npos) << end;
        return Entry(0);
    }
    // What the reward dialog shows for `code` (0 when it does not show it).
    long long Shown(const std::string& code) {
        auto* d = Pop<UIMallBoxView>(UIViewType::UIMallBoxView);
        if (!d) return 0;
        for (const auto* row : {&d->mTop, &d->mBottom})
            for (const auto& [c, n] : *row)
                if (c == code) return std::stoll(n);
        return 0;
    }
    long long VideoOpenings() {
        auto o = rt::ParseJsonObject(Snapshot().Muser_video().Text("detail"));
        return o ? std::atoll(rt::MemberText(*o, "box").c_str()) : 0;
    }
};

TEST_F(BoxViews, AWonBoxCountsDownOnTheServersTimeAndAVideoOpensItEarly) {
    const std::string entry = WinBox();
    BoxSlotEntry e = ParseBoxSlotEntry(entry);
    ASSERT_FALSE(e.empty) << "the win put a box in slot 0";
    ASSERT_EQ(e.boxId, 1);
    ASSERT_TRUE(RunUntil([&] { return Page(Slot(0), "C_state") == static_cast<int>(BoxSlotPage::CountingDown); }))
        << "the lobby redrew its slots from the answer";

    // The device clock a day ahead: the slot still counts down, and a plain
    // opening forced past the lobby is refused by the backend's clock.
    auto moved = std::make_shared<rt::FixedClock>(rt::GetClock().UnixSeconds() + 86400);
    rt::SetClock(moved);
    Lobby()->SetGcomp_MainBottom_1();
    EXPECT_EQ(Page(Slot(0), "C_state"), static_cast<int>(BoxSlotPage::CountingDown));
    EXPECT_GT(UIBoxSlot::SecondsLeft(entry, Snapshot().ServerNow()), 500);
    const long long money = Balance(Account_UserType::money);
    auto* get = Open<UIBoxGetView>(UIViewType::UIBoxGetView, entry);
    ASSERT_NE(get, nullptr);
    get->NET_box_openFun(e.boxId, e.slot, "");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("宝箱尚未到开启时间"));
    EXPECT_TRUE(IsOpen(UIViewType::UIBoxGetView)) << "the dialog stays for another try";
    EXPECT_EQ(Entry(0), entry) << "the box stays in its slot";
    EXPECT_EQ(Balance(Account_UserType::money), money);
    EXPECT_FALSE(IsOpen(UIViewType::UIMallBoxView));
    manager->ClosePopView(UIViewType::UIBoxGetView);
    Frames(2);

    // The slot's video button: the stand-in video is watched, the open-box
    // dialog comes up with the slot's entry and opens it early.
    TapWidget(Slot(0)->GetChild("AdItemBtn"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIBoxGetView); }));
    get = Pop<UIBoxGetView>(UIViewType::UIBoxGetView);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->mBoxCenter->GetChild("icon")->icon(), "ui://skin/BoxIcon_1") << "the box's entity icon";
    EXPECT_EQ(get->mBoxCenter->GetChild("nameText")->text(), DataManager::Instance()->GetRewardBoxConfig(1)->name);
    get->AdBtnFun();
    EXPECT_EQ(get->RewardVideo_index, 0);
    EXPECT_EQ(get->RewardVideo_boxId, 1);
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); })) << "the rewards are shown";
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(IsOpen(UIViewType::UIBoxGetView)) << "the open dialog closed itself";
    EXPECT_GT(Shown("1000"), 0);
    EXPECT_EQ(Balance(Account_UserType::money), money + Shown("1000")) << "granted what the dialog shows";
    EXPECT_EQ(VideoOpenings(), 1) << "an early opening uses the day's video allowance";
    EXPECT_TRUE(Entry(0).empty());
    EXPECT_EQ(Page(Slot(0), "C_state"), static_cast<int>(BoxSlotPage::Empty));
}

TEST_F(BoxViews, RefusalsAndAFailedOpeningChangeNothingAndAreNotGrantedTwice) {
    const std::string entry = WinBox();
    BoxSlotEntry e = ParseBoxSlotEntry(entry);
    ASSERT_FALSE(e.empty);
    const long long money = Balance(Account_UserType::money);

    // A box the backend does not hold in that slot (the slot entry 2&13&…
    // names box 13 in slot 2): its refusal is shown.
    auto* get = Open<UIBoxGetView>(UIViewType::UIBoxGetView, "2&13&1700000000");
    ASSERT_NE(get, nullptr);
    get->AdBtnFun();
    EXPECT_EQ(get->RewardVideo_index, 2);
    EXPECT_EQ(get->RewardVideo_boxId, 13);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("宝箱不存在"));
    EXPECT_FALSE(get->mOpening);
    manager->ClosePopView(UIViewType::UIBoxGetView);
    Frames(2);

    // The backend down mid-claim: a toast, the dialog stays, nothing changed.
    get = Open<UIBoxGetView>(UIViewType::UIBoxGetView, entry);
    server.Stop();
    get->AdBtnFun();
    get->AdBtnFun();  // a second press while the first is on its way does nothing
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("开启宝箱失败"));
    EXPECT_TRUE(IsOpen(UIViewType::UIBoxGetView));
    EXPECT_FALSE(get->mOpening);
    EXPECT_EQ(Entry(0), entry);
    EXPECT_EQ(Balance(Account_UserType::money), money);

    // Back up: the retry opens it once. The same opening again (its answer
    // lost on the way) is refused, and nothing is granted twice.
    ASSERT_TRUE(StartServer());
    get->AdBtnFun();
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }));
    ASSERT_TRUE(Settle());
    const long long opened = Balance(Account_UserType::money);
    EXPECT_EQ(opened, money + Shown("1000"));
    ClearToasts();
    get = Open<UIBoxGetView>(UIViewType::UIBoxGetView, entry);
    get->AdBtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("宝箱不存在"));
    EXPECT_EQ(Balance(Account_UserType::money), opened);
}

class BoxVideosUsedUp : public BoxViews {
    void ConfigureServer(srv::ServerSettings& s) override { s.boxVideoPerDay = 0; }
};

TEST_F(BoxVideosUsedUp, AnEarlyOpeningIsRefusedWithTheBackendsMessage) {
    const std::string entry = WinBox();
    const long long money = Balance(Account_UserType::money);
    TapWidget(Slot(0)->GetChild("AdItemBtn"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIBoxGetView); }));
    Pop<UIBoxGetView>(UIViewType::UIBoxGetView)->AdBtnFun();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("今日看视频开箱次数已用完"));
    EXPECT_TRUE(IsOpen(UIViewType::UIBoxGetView));
    EXPECT_FALSE(IsOpen(UIViewType::UIMallBoxView));
    EXPECT_EQ(Entry(0), entry);
    EXPECT_EQ(Balance(Account_UserType::money), money);
}

// The shipped tables with an edit, on both sides (the backend's and the game's).
class EditedTables : public BoxViews {
protected:
    virtual void Edit(rt::Json& document) = 0;
    void ConfigureServer(srv::ServerSettings& s) override {
        tables = std::make_unique<testing_support::TempDir>();
        std::string text, settingsText;
        const std::string shipped = rt::Paths::Join(rt::Paths::Content(), "config");
        ASSERT_TRUE(rt::ReadTextFile(shipped + "/config.json", text));
        ASSERT_TRUE(rt::ReadTextFile(shipped + "/app_setting.json", settingsText));
        doc = rt::Json::parse(text);
        Edit(doc);
        std::ofstream(tables->path() + "/config.json") << doc.dump();
        std::ofstream(tables->path() + "/app_setting.json") << settingsText;
        s.configDir = tables->path();
    }
    void SetUp() override {
        BoxViews::SetUp();
        ASSERT_TRUE(DataManager::Instance()->SetDataManager(doc));
    }
    std::unique_ptr<testing_support::TempDir> tables;
    rt::Json doc;
};

// Tables where box 1 opens as soon as it is won.
class RipeBoxes : public EditedTables {
protected:
    void Edit(rt::Json& document) override {
        for (auto& row : document["box"])
            if (row.value("id", 0) == 1) row["open_time"] = 0;
    }
};

// Tables whose wheel gives nothing but wooden boxes.
class BoxWheel : public EditedTables {
protected:
    void Edit(rt::Json& document) override {
        for (auto& row : document["lottery"]) {
            row["reward_item"] = "13001";
            row["reward_num"] = "1";
        }
    }
    // A video draw of the wheel, claimed; true when the reward dialog opened.
    bool Draw() {
        ClearToasts();
        auto* v = Open<UILotteryView>(UIViewType::UILotteryView);
        if (!v) return false;
        v->ShowRewardVideoAdCallBack(StoreTest::kWatched);
        bool opened = RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }, 3000);
        EXPECT_TRUE(Settle());
        return opened;
    }
};

// A box prize finds a free slot and waits there; with every slot taken it
// opens at once, its contents paid and shown, and a toast says why.
TEST_F(BoxWheel, ABoxPrizeWithEverySlotTakenOpensAtOnceAndSaysSo) {
    ASSERT_TRUE(Draw());
    EXPECT_FALSE(Toasted(Tr("toast.box_opened_at_once")));
    EXPECT_EQ(Shown("13001"), 1) << "the box itself, slotted";
    manager->ClosePopView(UIViewType::UIMallBoxView);
    manager->ClosePopView(UIViewType::UILotteryView);
    while (!BoxSlotsFull()) ASSERT_EQ(WinMatch().rfind("failed:", 0), std::string::npos);
    const auto slots = Snapshot().GetUser_boxList();
    const long long money = Balance(Account_UserType::money);
    const long long inside = std::stoll(doc["box"][0]["reward_entities"].get<std::string>().substr(5));

    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Toasted(Tr("toast.box_opened_at_once")));
    EXPECT_EQ(Shown("13001"), 0);
    EXPECT_EQ(Shown("1000"), inside) << "what was inside";
    EXPECT_EQ(Balance(Account_UserType::money), money + inside) << "nothing lost";
    EXPECT_EQ(Snapshot().GetUser_boxList(), slots);
}

TEST_F(RipeBoxes, ARipeBoxOpensPlainlyFromItsSlotWithoutAVideo) {
    const std::string entry = WinBox();
    ASSERT_TRUE(RunUntil([&] { return Page(Slot(0), "C_state") == static_cast<int>(BoxSlotPage::Ready); }));
    const long long money = Balance(Account_UserType::money);
    TapWidget(Slot(0)->GetChild("ItemBtn"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIBoxGetView); }));
    TapWidget(Pop<UIBoxGetView>(UIViewType::UIBoxGetView)->mAdBtn.Get());
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Balance(Account_UserType::money), money + Shown("1000"));
    EXPECT_GT(Shown("1000"), 0);
    EXPECT_EQ(VideoOpenings(), 0) << "a plain opening leaves the video allowance alone";
    EXPECT_TRUE(Entry(0).empty());
}

TEST_F(BoxViews, ABoxThatFoundNoSlotOpensAfterAVideoOrIsLeftBehind) {
    std::string discard;
    for (int i = 0; i < 8 && discard.empty(); ++i) {
        auto end = rt::ParseJsonObject(WinMatch());
        ASSERT_TRUE(end);
        if (end->contains("discard_box")) discard = rt::MemberText(*end, "discard_box");
    }
    ASSERT_FALSE(discard.empty()) << "four slots filled, the next box found none";
    const std::string code = rt::ParseJsonObject(discard)->begin().key();
    const int boxId = std::stoi(code) - 13000;
    const auto slots = Snapshot().GetUser_boxList();
    const long long money = Balance(Account_UserType::money);

    // Closing the dialog leaves the box behind.
    auto* full = Open<UIBoxFullView>(UIViewType::UIBoxFullView, discard);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->mEntry, code + ":1");
    EXPECT_EQ(full->mBoxCenter->GetChild("icon")->icon(),
              "ui://skin/" + DataManager::Instance()->GetRewardBoxConfig(boxId)->icon);
    TapWidget(full->mCloseBtn.Get());
    Frames(2);
    EXPECT_FALSE(IsOpen(UIViewType::UIBoxFullView));

    // A video not watched to the end opens nothing; a watched one opens it (no slot).
    full = Open<UIBoxFullView>(UIViewType::UIBoxFullView, discard);
    full->ShowRewardVideoAdCallBack(R"({"shown":true,"reward":false})");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Toasted("暂未观看完广告"));
    EXPECT_EQ(Balance(Account_UserType::money), money);
    EXPECT_TRUE(IsOpen(UIViewType::UIBoxFullView));
    full->AdBtnFun();  // the desktop stand-in answers "watched"
    EXPECT_EQ(full->RewardVideo_boxId, std::stoi(code));
    ASSERT_TRUE(RunUntil([&] { return IsOpen(UIViewType::UIMallBoxView); }));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(IsOpen(UIViewType::UIBoxFullView));
    EXPECT_EQ(Balance(Account_UserType::money), money + Shown("1000"));
    EXPECT_EQ(Snapshot().GetUser_boxList(), slots) << "the slots are untouched";

    // Once opened it is gone: a second opening is refused.
    const long long opened = Balance(Account_UserType::money);
    full = Open<UIBoxFullView>(UIViewType::UIBoxFullView, discard);
    full->AdBtnFun();
    ASSERT_TRUE(RunUntil([&] { return Toasted("宝箱不存在"); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Balance(Account_UserType::money), opened);
}

}  // namespace

#endif
