// The view manager: page and pop views, sorting orders, record reuse,
// missing templates, and the rules every view shares.

#include "data/DataManager.h"
#include "platform/core/Paths.h"
#include "platform/ui/Widgets.h"
#include "ui/UIEmptyView.h"
#include "ui/UILoadView.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIViewTestSupport.h"

#include <gmock/gmock.h>

using ui_test::UIViewTest;

namespace {

// A view that records what the manager hands it.
class ProbeView : public UIViewBase {
public:
    // Runs the base set-up first and then notes the call. The lists grow by one entry per call, so
    // a second open of the same instance shows up as a second number. A null record is noted as
    // -1, which no order in these tests uses.
    void OnOpen(const UIViewClass* c) override {
        UIViewBase::OnOpen(c);
        opens.push_back(c ? c->SortingOrder : -1);
        data = c ? c->DataStr : "";
    }
    // The noted order tells the two ways of leaving apart: in the tests below ClosePopView hides
    // with 1, while a page replaced through ShowViewUI is hidden with 0.
    void OnHide(const UIViewClass* c) override {
        UIViewBase::OnHide(c);
        hides.push_back(c ? c->SortingOrder : -1);
    }
    // Counts an answer only when RewardVideoAdWatched accepts it, so a refused answer leaves the
    // count where it was.
    void ShowRewardVideoAdCallBack(const std::string& text) override {
        if (RewardVideoAdWatched(text)) ++rewards;
    }
    std::vector<int> opens, hides;
    std::string data;
    int rewards = 0;
};

// Puts ProbeView in place of four view types, so a test can read from the opened view which
// records the manager passed and in which order.
class UIManagerTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        for (UIViewType t : kProbed) UIManager::RegisterView<ProbeView>(t);
    }
    void TearDown() override {
        // The registry is reached through static calls, not through the manager a test makes, so
        // the probes are taken out here by hand instead of going away with that manager.
        for (UIViewType t : kProbed) UIManager::RegisterView(t, nullptr);
        UIViewTest::TearDown();
    }
    // SetUp and TearDown both walk this list, so a type added here is registered and removed
    // again. Probe() gives null for a view that is not a ProbeView, so a test that opens another
    // type must not use it.
    static constexpr UIViewType kProbed[] = {UIViewType::UISignView, UIViewType::UIRankView, UIViewType::UIShopView,
                                             UIViewType::UITalentView};
    static ProbeView* Probe(const rt::Ref<UIViewBase>& v) { return dynamic_cast<ProbeView*>(v.Get()); }
};

TEST_F(UIManagerTest, ReadsTemplatesAndOpensTheLoadViewOnItsFirstFrame) {
    rt::LogCapture cap;
    UIManager* m = MakeManager();
    EXPECT_EQ(m->mCloneDic.size(), 23u);
    EXPECT_TRUE(cap.Contains("视图模板-->>>UIUserDuanWeiView"));
    for (auto& [name, t] : m->mCloneDic) EXPECT_FALSE(t->activeSelf()) << name;
    // The constructor path only gathers templates; the first page waits for the first frame, so
    // nothing is current yet.
    EXPECT_FALSE(m->mCurView);
    Frames(1);
    ASSERT_TRUE(m->mCurView);
    EXPECT_NE(dynamic_cast<UILoadView*>(m->mCurView.Get()), nullptr);
    EXPECT_EQ(m->mCurView->MSortingOrder(), 5);
    EXPECT_EQ(m->mCurView->object().transform().parent(), &m->transform());
    EXPECT_TRUE(m->mCurView->object().activeInHierarchy());
}

// The orders trace the counter: 11 for the first pop, 12 for its re-open, 13 for the second view.
// Closing the last open pop sets the counter to 100, so the next one gets 101 and not 11.
TEST_F(UIManagerTest, PopViewsClimbInSortingOrderAndRestartAt101) {
    UIManager* m = MakeManager();
    m->OpenPopView(UIViewType::UISignView);
    ProbeView* sign = Probe(m->mCurPop);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->MSortingOrder(), 11);
    EXPECT_EQ(sign->object().transform().position(), glm::vec3(0, 0, -10));

    // Re-opening keeps the one instance, runs its set-up again one step higher.
    m->OpenPopView(UIViewType::UISignView);
    EXPECT_EQ(Probe(m->mCurPop), sign);
    EXPECT_THAT(sign->opens, testing::ElementsAre(11, 12));
    EXPECT_EQ(sign->MSortingOrder(), 12);

    m->OpenPopView(UIViewType::UIRankView);
    ProbeView* rank = Probe(m->mCurPop);
    EXPECT_EQ(rank->MSortingOrder(), 13);

    m->ClosePopView(UIViewType::UISignView);
    EXPECT_THAT(sign->hides, testing::ElementsAre(1));
    // Closing one of two pops hands no order back. If the counter dropped here, a new dialog could
    // get an order no higher than the rank view, which is still open at 13.
    EXPECT_EQ(m->mPopLast_SortingOrder, 13) << "one pop still open";
    m->ClosePopView(UIViewType::UISignView);  // not open: nothing
    m->ClosePopView(UIViewType::UIRankView);
    EXPECT_EQ(m->mPopLast_SortingOrder, 100);
    Frames(1);
    EXPECT_TRUE(m->mPopDic.empty());

    m->OpenPopView(UIViewType::UISignView);
    ProbeView* again = Probe(m->mCurPop);
    EXPECT_EQ(again->MSortingOrder(), 101);
    // A single entry proves a fresh instance. Comparing pointers would not, since the new object
    // may be given the address of the destroyed one.
    EXPECT_THAT(again->opens, testing::ElementsAre(101)) << "a closed view is never reused";
}

TEST_F(UIManagerTest, PageViewsReplaceEachOtherAndReuseTheLastRecord) {
    UIManager* m = MakeManager();
    UIViewClass rec;
    rec.DataStr = "{\"rank\":1}";
    m->ShowViewUI(UIViewType::UIShopView, &rec);
    // Held as a Ref because it turns false once the view is destroyed. The checks below use that
    // to tell a view that is hidden from one that is gone; a raw pointer could not be tested after
    // the next frame.
    rt::Ref<UIViewBase> shop = m->mCurView;
    ASSERT_TRUE(Probe(shop));
    EXPECT_EQ(Probe(shop)->data, rec.DataStr);
    m->OpenPopView(UIViewType::UISignView);

    m->ShowViewUI(UIViewType::UITalentView, nullptr);
    ProbeView* talent = Probe(m->mCurView);
    ASSERT_NE(talent, nullptr);
    EXPECT_EQ(talent->data, rec.DataStr) << "no record: the previous one again";
    // The page gets 5 although a pop view is open at that moment: pages do not draw from the
    // climbing counter of the pop views.
    EXPECT_THAT(talent->opens, testing::ElementsAre(5));
    ASSERT_TRUE(shop);
    EXPECT_THAT(Probe(shop)->hides, testing::ElementsAre(0));
    // Leaving takes two steps: the object is switched off within ShowViewUI, and destroyed by the
    // end of the next frame. Code that runs in between can still reach the old view.
    EXPECT_FALSE(shop->object().activeSelf()) << "off the stage at once";
    Frames(1);
    EXPECT_FALSE(shop) << "destroyed";
    EXPECT_TRUE(m->mPopDic.count(UIViewType::UISignView)) << "pop views stay";
}

TEST_F(UIManagerTest, ViewsNotBuiltOpenAsNamedEmptyPages) {
    UIManager* m = MakeManager();
    Frames(1);  // the load view first
    // Nothing registered for the mall in this test, and its package laid out as nothing yet.
    rt::ui::Packages::AddPackageFromJson(rt::Json::parse(
        R"({"name":"UIMallView","components":{"Main":{"extends":"Panel","size":[720,1280]}}})"));
    rt::LogCapture cap;
    m->ShowViewUI(UIViewType::UIMallView, nullptr);
    auto* empty = dynamic_cast<UIEmptyView*>(m->mCurView.Get());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(cap.Contains("视图尚未实现-->>>UIMallView"));
    EXPECT_TRUE(cap.Contains("UIMallView"));
    // It says what it is and leads back to the lobby.
    rt::ui::Panel* root = empty->MUIPlane();
    EXPECT_EQ(root->GetChild("name")->text(), "UIMallView");
    auto* back = root->GetChild<rt::ui::Button>("CloseBtn");
    ASSERT_NE(back, nullptr);
    TapWidget(back);
    ASSERT_TRUE(m->mCurView);
    EXPECT_EQ(m->mCurView->mViewName, "UIMainView");
}

TEST_F(UIManagerTest, MissingTemplateStillOpensAndLogsItsName) {
    // Only the load view's template is kept, so the box view below has none to be made from.
    UIManager* m = MakeManager({"UILoadView"});
    rt::LogCapture cap;
    m->OpenPopView(UIViewType::UIBoxGetView);
    ASSERT_TRUE(m->mCurPop);
    EXPECT_TRUE(cap.Contains("视图模板缺失-->>>UIBoxGetView"));
    EXPECT_EQ(m->mCurPop->object().name(), "UIBoxGetView");
    m->ClosePopView(UIViewType::UIBoxGetView);
    EXPECT_TRUE(m->mPopDic.empty());
    // Values outside the enum change nothing.
    m->ShowViewUI(static_cast<UIViewType>(40), nullptr);
    // No frame has run, so the load view is not open either. A page found here could only have
    // come from the value 40.
    EXPECT_FALSE(m->mCurView);
    // The answer for a bad type is a view without a scene object, not null, so a caller has to ask
    // HasObject() before using the object.
    UIViewBase* bare = m->SetUIViewBase(static_cast<UIViewType>(-1), nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->HasObject());
}

TEST_F(UIManagerTest, MissingChildIsLoggedOnceWithPackageViewAndChild) {
    UIManager* m = MakeManager();
    m->OpenPopView(UIViewType::UISignView);
    UIViewBase* v = m->mCurPop.Get();
    rt::LogCapture cap;
    // The same lookup runs twice on purpose: both must answer null, but only the first may write
    // the log line, so a lookup repeated every frame does not flood the log.
    EXPECT_EQ(v->GetGcomp(v->MUIPlane(), "NoSuchCenter"), nullptr);
    EXPECT_EQ(v->GetGcomp(v->MUIPlane(), "NoSuchCenter"), nullptr);
    EXPECT_EQ(cap.Count("UI缺少子对象-->>>包:UISignView 视图:UISignView"), 1);
    EXPECT_TRUE(cap.Contains("子对象:NoSuchCenter"));
    // A lookup with no parent (its own parent was missing) logs and answers nothing too.
    EXPECT_EQ(v->GetGcomp<rt::ui::Button>(nullptr, "CloseBtn"), nullptr);
    EXPECT_TRUE(cap.Contains("子对象:CloseBtn"));
}

TEST_F(UIManagerTest, LayoutFollowsEachDirectChildsAnchorOnTheScreenHeight) {
    // Set before the view opens, because the layout is applied once. The stage keeps a width of
    // 720, so the scale is 1080 / 720 = 1.5 and the height 2340 / 1.5 = 1560.
    rt::Screen::width = 1080;
    rt::Screen::height = 2340;  // stage 720 x 1560
    UIManager* m = MakeManager();
    m->OpenPopView(UIViewType::UIPauseView);
    UIViewBase* v = m->mCurPop.Get();
    EXPECT_FLOAT_EQ(v->mSizeWeight, 1.0f);
    EXPECT_FLOAT_EQ(v->mSizeY, 1280.0f);
    EXPECT_FLOAT_EQ(v->mSizeHight, 1560.0f / 1280.0f);
    // The dialog keeps its distance to the centre; the mask fills the screen.
    const float centred = 400.0f + (1560.0f - 1280.0f) * 0.5f;
    // The stage is 280 units taller than the 1280 design, and a centred child moves by half of
    // that: 400 + 140 = 540. The mask is stretched instead of moved.
    EXPECT_FLOAT_EQ(v->MUIPlane()->GetChild("PauseCenter")->y(), centred);
    EXPECT_FLOAT_EQ(v->MUIPlane()->GetChild("mask")->height(), 1560.0f);
    // Only once: the stored root is returned from then on.
    v->MUIPlane();
    // A second layout pass would add the 140 again and put the dialog at 680.
    EXPECT_FLOAT_EQ(v->MUIPlane()->GetChild("PauseCenter")->y(), centred);
}

TEST_F(UIManagerTest, DialogScaleInFollowsTheRemoteSetting) {
    UIManager* m = MakeManager();
    m->OpenPopView(UIViewType::UIPauseView);
    rt::ui::Widget* center = m->mCurPop->MUIPlane()->GetChild("PauseCenter");
    EXPECT_EQ(center->scale(), glm::vec2(1, 1)) << "no setting: full size at once";
    m->ClosePopView(UIViewType::UIPauseView);

    // Merged while the dialog is closed: the new opening below is the one that has to pick the
    // setting up. The time is given as text, not as a number.
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"PlaneTweenTime":"0.3"}})");
    m->OpenPopView(UIViewType::UIPauseView);
    center = m->mCurPop->MUIPlane()->GetChild("PauseCenter");
    EXPECT_EQ(center->scale(), glm::vec2(0, 0));
    EXPECT_EQ(center->pivot(), glm::vec2(0.5f, 0.5f));
    // Ten frames of 0.02 s make 0.2 s of the 0.3 s set above, so the scale must lie strictly
    // between 0 and 1. The next ten reach 0.4 s, past the end.
    Frames(10, 0.02f);
    EXPECT_GT(center->scale().x, 0.0f);
    EXPECT_LT(center->scale().x, 1.0f);
    Frames(10, 0.02f);
    EXPECT_EQ(center->scale(), glm::vec2(1, 1));
}

TEST_F(UIManagerTest, RewardVideoAnswerComesBackToTheViewThatAsked) {
    UIManager* m = MakeManager();
    Frames(1);
    m->OpenPopView(UIViewType::UISignView);
    ProbeView* v = Probe(m->mCurPop);
    // Without a native proxy the desktop answers "watched" at once.
    v->ShowRewardVideoAd();
    v->ShowRewardVideoAd();
    EXPECT_EQ(v->rewards, 2);
    // A refused answer toasts instead.
    rt::SendMessage(v->object().name(), "ShowRewardVideoAdCallBack", R"({"shown":false,"reward":true})");
    EXPECT_EQ(v->rewards, 2);
    ASSERT_TRUE(m->mUIPopUpAdView);
    auto* notice = dynamic_cast<UIPopUpAdView*>(m->mUIPopUpAdView.Get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mShowStr, "暂未观看完广告");
}

// ---- shared rules -------------------------------------------------------------------

TEST(RewardAdCheck, TurnsTheProxyAnswerIntoWatchedOrAToast) {
    struct Case {
        const char* text;
        RewardAdResult result;
        const char* toast;
    };
    // An empty object or array counts as not watched, and an object with just one of the two keys
    // as missing keys. Text that does not parse is ignored. A flag may be a boolean or the word
    // true in any of the letter cases tried here; "yes" is refused.
    const Case cases[] = {
        {"", RewardAdResult::NotWatched, "暂未观看完广告"},
        {"[]", RewardAdResult::NotWatched, "暂未观看完广告"},
        {"{}", RewardAdResult::NotWatched, "暂未观看完广告"},
        {"watched", RewardAdResult::Ignored, ""},
        {"{\"shown\":true}", RewardAdResult::MissingKeys, "暂未观看完广告"},
        {"{\"reward\":true}", RewardAdResult::MissingKeys, "暂未观看完广告"},
        {"{\"shown\":false,\"reward\":true}", RewardAdResult::Refused, "暂未观看完广告"},
        {"{\"shown\":true,\"reward\":\"True\"}", RewardAdResult::Watched, ""},
        {"{\"shown\":\"TRUE\",\"reward\":true}", RewardAdResult::Watched, ""},
        {"{\"shown\":true,\"reward\":\"yes\"}", RewardAdResult::Refused, "暂未观看完广告"},
        {"{\"shown\":tru", RewardAdResult::Ignored, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRewardVideoAd(c.text), c.result) << c.text;
        EXPECT_STREQ(RewardAdToast(c.result), c.toast) << c.text;
    }
}

class EntityCodeTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto doc = rt::ParseJsonObject(text);
        ASSERT_TRUE(doc);
        // Records at the ends of the code ranges.
        rt::Json item = (*doc)["items"][0];
        // The new records are copies of a shipped one with only id and icon changed, so the other
        // fields stay as the loader expects them.
        item["id"] = 500;
        item["icon"] = "Item500";
        (*doc)["items"].push_back(item);
        item["id"] = 1000;
        item["icon"] = "Item1000";
        (*doc)["items"].push_back(item);
        rt::Json box = (*doc)["box"][0];
        box["id"] = 12999;
        box["icon"] = "Box12999";
        (*doc)["box"].push_back(box);
        dm = DataManager::Instance();
        // Loaded last, after the extra records are in the document, so the lookups can find them.
        ASSERT_TRUE(dm->SetDataManager(*doc));
    }
    DataManager* dm = nullptr;
};

TEST_F(EntityCodeTest, CodesNameTheirIcons) {
    auto skin = dm->GetSkinDataById(101);
    ASSERT_TRUE(skin);
    auto item1 = dm->GetItemConfig(1);
    auto box1 = dm->GetRewardBoxConfig(1);
    ASSERT_TRUE(item1 && box1);
    struct Case {
        int code;
        std::string icon;
    };
    // A code is the start of its range plus the record's id: 6101 is skin 101, 11500 is item 500,
    // 12000 is item 1000 and 25999 is box 12999. The next code, 26000, is past the table. 10999
    // lies within the skin range but has no record.
    const Case cases[] = {
        {1000, "ThemeIcon_jinbi"},  {2000, "ThemeIcon_zunshi"}, {6101, skin->skinicon},
        {11001, item1->icon},       {11500, "Item500"},         {12000, "Item1000"},
        {13001, box1->icon},        {25999, "Box12999"},        {26000, ""},
        {3000, ""},                 {999, ""},                  {6000 + 4999, ""},  // no such skin
    };
    for (const Case& c : cases) EXPECT_EQ(EntityIconResource(c.code), c.icon) << c.code;
}

TEST_F(EntityCodeTest, RewardEntriesSetIconAndAmountText) {
    UIViewBase view;
    rt::ui::Loader icon;
    rt::ui::Label text;
    // An entry is code, colon, amount; the last argument is put before the amount. All calls below
    // share this loader, so the icon set here is what shows that a later call left it alone.
    view.SetConsume_entiies("2000:35", &icon, &text, "x");
    EXPECT_EQ(icon.url(), "ui://skin/ThemeIcon_zunshi");
    EXPECT_EQ(text.text(), "x35");
    // Outside the table: the icon stays, the amount still shows.
    view.SetConsume_entiies("26000:7", &icon, &text, "");
    EXPECT_EQ(icon.url(), "ui://skin/ThemeIcon_zunshi");
    EXPECT_EQ(text.text(), "7");
    // Bad entries never throw: no code, no icon; no amount, empty text.
    rt::LogCapture cap;
    view.SetConsume_entiies("abc:5", &icon, &text, "");
    EXPECT_EQ(icon.url(), "ui://skin/ThemeIcon_zunshi");
    view.SetConsume_entiies("1000", &icon, &text, "+");
    EXPECT_EQ(icon.url(), "ui://skin/ThemeIcon_jinbi");
    // Without a colon the code still picks its icon, and only the prefix is left as text.
    EXPECT_EQ(text.text(), "+");
    EXPECT_TRUE(cap.Contains("abc"));
    view.SetReward_item("1000", nullptr);  // no loader: nothing
}

}  // namespace
