// The battle page: its handlers fed the fighters' and the roster's events
// directly, as tables of what arrives and what the page then shows.

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "platform/render/Render.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/LabelLayout.h"
#include "ui/UIGameInView.h"
#include "ui/UIViewTestSupport.h"

#include <any>
#include <cmath>
#include <set>

using ui_test::UIViewTest;

namespace {

// What the fighters and the roster report, as a test drives it: every
// field of the display records in one place; Raise copies the fields the
// raised event's record has into it.
struct Reports {
    std::string mRoleID;
    bool mIsMainRole = false;
    bool mRoleIsDie = false;
    bool mIsTouch = false;
    glm::vec3 mTouchPos{0.0f};
    glm::vec3 mVect{0.0f};
    glm::vec3 mRoleWorldPos{0.0f};
    float mBarSize = 0.0f;
    float mChargeBar = 0.0f;
    float mRoleHPPor = 0.0f;
    float mRoleBeHit = 0.0f;
    float mRoleLevelExp = 0.0f;
    int mRoleLevelText = 0;
    int mRoguelike_level = 0;
    std::string mPropsDesc;
    std::string mKillRoleId;
    std::string mKillOtherRoleId;
    int mKillRoleNumber = 0;
    int mResidueRoleNumber = 0;

    template <typename R>
    void Fighter(R& r) const {
        r.mRoleID = mRoleID;
        r.mIsMainRole = mIsMainRole;
    }
    void Raise(GameEventType type) const {
        switch (type) {
            case GameEventType::GameIn_SetBar: {
                FighterBarEvent r;
                Fighter(r);
                r.mRoleIsDie = mRoleIsDie;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_HP: {
                FighterHpEvent r;
                Fighter(r);
                r.mRoleHPPor = mRoleHPPor;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_HPMove: {
                FighterBarMoveEvent r;
                Fighter(r);
                r.mRoleWorldPos = mRoleWorldPos;
                r.mBarSize = mBarSize;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_touch: {
                TouchEvent r;
                Fighter(r);
                r.mIsTouch = mIsTouch;
                r.mTouchPos = mTouchPos;
                r.mVect = mVect;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_ChargeBar: {
                ChargeBarEvent r;
                Fighter(r);
                r.mChargeBar = mChargeBar;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_LevelExp: {
                LevelExpEvent r;
                Fighter(r);
                r.mRoleLevelExp = mRoleLevelExp;
                r.mRoleLevelText = mRoleLevelText;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_Roguelike: {
                RoguelikeEvent r;
                Fighter(r);
                r.mRoguelike_level = mRoguelike_level;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_PropsTiShi: {
                PickupHintEvent r;
                Fighter(r);
                r.mPropsDesc = mPropsDesc;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_PropsBeHit: {
                DamageEvent r;
                Fighter(r);
                r.mRoleBeHit = mRoleBeHit;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_SkillRole: {
                KillEvent r;
                r.mKillRoleId = mKillRoleId;
                r.mKillOtherRoleId = mKillOtherRoleId;
                return EventManager::Raise(r);
            }
            case GameEventType::GameIn_SkillRoleNumber: {
                SurvivorsEvent r;
                r.mIsMainRole = mIsMainRole;
                r.mKillRoleNumber = mKillRoleNumber;
                r.mResidueRoleNumber = mResidueRoleNumber;
                return EventManager::Raise(r);
            }
            default:
                ADD_FAILURE() << "no record for " << EnumName(type);
        }
    }
};

class HudTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto doc = rt::ParseJsonObject(text);
        ASSERT_TRUE(doc && DataManager::Instance()->SetDataManager(*doc));
        NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"GameEndTime":"2","FailCountDown":"5"}})");
        gm = MakeGameManager();
        m = MakeManager({"UILoadView", "UIGameInView", "UIResultView", "UIResultFailView", "UIPauseView", "UIPopUpAdView"});
        Frames(1);
        // A camera over the origin looking down the +z axis at a slant, as the battle camera does.
        rt::SceneObject* cam = rt::CreateObject("MainCamera");
        cam->transform().setPosition({0, 14, -10});
        cam->transform().LookAt({0, 0, 4});
        cam->AddComponent<rt::Camera>();
        EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&HudTest::OnRun>(this));
        EventManager::GameOn(GameStatType::PauseGame, EventDele::Of<&HudTest::OnPause>(this));
    }
    // The player and `n` opponents on the roster, as the map registers them.
    void Spawn(int n) {
        RoleManager* rm = RoleManager::Instance();
        rm->SetMMainRoleId(rm->SetBirthRoleIdAndData(rt::CreateObject("p"), 0, "我", RoleKingType::Kalto, "skin",
                                                      "headIcon_0", true)
                               ->_id);
        for (int i = 0; i < n; ++i)
            rm->SetBirthRoleIdAndData(rt::CreateObject("ai"), 1, "对手" + std::to_string(i), RoleKingType::Tevrin,
                                      "skin", "headIcon_" + std::to_string(i + 1), false);
    }
    UIGameInView* Open() {
        m->ShowViewUI(UIViewType::UIGameInView, nullptr);
        hud = dynamic_cast<UIGameInView*>(m->mCurView.Get());
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    static std::string Id(int i) { return "BRAX_ZSQ_" + std::to_string(i); }
    void SetBar(int i, bool dead = false) {
        o.mRoleID = Id(i);
        o.mIsMainRole = i == 0;
        o.mRoleIsDie = dead;
        o.Raise(GameEventType::GameIn_SetBar);
    }
    float Fill(rt::ui::Panel* bar, const char* child) {
        auto* img = dynamic_cast<rt::ui::Image*>(bar->GetChild(child));
        return img ? img->fillAmount() : -1.0f;
    }
    std::string Text(rt::ui::Panel* p, const char* child) {
        rt::ui::Widget* w = p ? p->GetChild(child) : nullptr;
        return w ? w->text() : "<none>";
    }
    void OnRun(EventArg) { ++runs; }
    void OnPause(EventArg) { ++pauses; }

    GameManager* gm = nullptr;
    UIManager* m = nullptr;
    UIGameInView* hud = nullptr;
    Reports o;
    int runs = 0, pauses = 0;
};

TEST_F(HudTest, OpeningStartsTheMatchAndCountsTheRoster) {
    Spawn(4);
    Open();
    EXPECT_EQ(runs, 1) << "RunGame posted once, after the handlers are on";
    EXPECT_EQ(hud->mKillText->text(), "0");
    EXPECT_EQ(hud->mResidueText->text(), "5");
    EXPECT_EQ(hud->mGCompList.size(), 11u);
    EXPECT_EQ(hud->mGCompList.front()->name(), "OtherRoleBar_10") << "bar 10 first";
    EXPECT_EQ(hud->mGCompList.back()->name(), "OtherRoleBar_0");
    for (rt::ui::Widget* w : {static_cast<rt::ui::Widget*>(hud->mMainRoleBar.Get()), static_cast<rt::ui::Widget*>(hud->mRoguelikeView.Get()),
                              static_cast<rt::ui::Widget*>(hud->mTouchBg.Get()), static_cast<rt::ui::Widget*>(hud->mGameInRight.Get()),
                              static_cast<rt::ui::Widget*>(hud->mGameInCenter.Get())})
        EXPECT_FALSE(w->visible()) << w->name();
    EXPECT_FLOAT_EQ(hud->mTouchParentWight, (260.0f - 120.0f) * 0.5f);

    TapWidget(hud->mPauseBtn.Get());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(m->mPopDic.count(UIViewType::UIPauseView), 1u);

    // Hidden, the page hears nothing more.
    m->ShowViewUI(UIViewType::UILoadView, nullptr);
    EXPECT_EQ(EventManager::ListenerCount(GameEventType::GameIn_HPMove), 0u);
}

TEST_F(HudTest, TheBackKeyPausesAMatchInPlayAndThePauseDialogTakesTheNext) {
    Spawn(2);
    Open();
    EXPECT_TRUE(m->BackKey());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::PauseGame);
    ASSERT_EQ(m->mPopDic.count(UIViewType::UIPauseView), 1u);
    EXPECT_TRUE(m->BackKey()) << "the pause dialog is on top: the match goes on";
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::ContinueGame);
    EventManager::GameRun(GameStatType::EndGame);
    m->BackKey();
    EXPECT_EQ(pauses, 1) << "a match that is over is not paused";
}

TEST_F(HudTest, BarsComeFromTheHeadOfTheFreeListAndGoBackToItsEnd) {
    Spawn(3);
    Open();
    SetBar(0);
    SetBar(1);
    SetBar(2);
    EXPECT_EQ(hud->BarOf(Id(0)), hud->mMainRoleBar.Get());
    EXPECT_TRUE(hud->mMainRoleBar->visible());
    EXPECT_EQ(hud->BarOf(Id(1))->name(), "OtherRoleBar_10");
    EXPECT_EQ(hud->BarOf(Id(2))->name(), "OtherRoleBar_9");
    EXPECT_EQ(Text(hud->BarOf(Id(2)), "LevelText"), "1");
    EXPECT_EQ(Text(hud->BarOf(Id(2)), "NameText"), "对手1");
    EXPECT_EQ(hud->mRoleIDbyGcompPaceDic.count(Id(0)), 0u) << "no arrow for the player";
    EXPECT_EQ(hud->mRoleIDbyGcompPaceDic.at(Id(1))->name(), "OtherRolePace_10");

    SetBar(1, true);
    EXPECT_EQ(hud->BarOf(Id(1)), nullptr);
    EXPECT_EQ(hud->mGCompList.back()->name(), "OtherRoleBar_10") << "freed to the end";
    EXPECT_EQ(hud->mGCompPaceList.back()->name(), "OtherRolePace_10");
    SetBar(3);
    EXPECT_EQ(hud->BarOf(Id(3))->name(), "OtherRoleBar_8") << "the head, not the bar just freed";

    // The player's own bar never goes to an opponent.
    SetBar(0, true);
    for (const auto& b : hud->mGCompList) EXPECT_NE(b.Get(), hud->mMainRoleBar.Get());
}

TEST_F(HudTest, HealthLevelAndExperienceFillTheFightersBar) {
    Spawn(1);
    Open();
    SetBar(1);
    rt::ui::Panel* bar = hud->BarOf(Id(1));
    o.mRoleHPPor = 0.35f;
    o.Raise(GameEventType::GameIn_HP);
    EXPECT_FLOAT_EQ(Fill(bar, "HpBar"), 0.35f);
    o.mRoleLevelExp = 0.6f;
    o.mRoleLevelText = 4;
    o.Raise(GameEventType::GameIn_LevelExp);
    EXPECT_FLOAT_EQ(Fill(bar, "LevelExp"), 0.6f);
    EXPECT_EQ(Text(bar, "LevelText"), "4");
    // A fighter without a bar changes nothing and does not crash.
    o.mRoleID = "BRAX_ZSQ_99";
    o.Raise(GameEventType::GameIn_HP);
    EventManager::GameEventRun(GameEventType::GameIn_HP, EventArg());
}

TEST_F(HudTest, ChargeSegmentsFillAndFlashOnlyInOrder) {
    struct Step {
        float charge;
        float f1, f2, f3;
        int flash;  // the segment whose flash starts, 0 none
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"exactly 1 fills the first segment, no flash", {{0.5f, 0.5f, 0, 0, 0}, {1.0f, 1, 0, 0, 0}}},
        {"just past 1 flashes segment 1", {{1.01f, 1, 0.01f, 0, 1}, {1.5f, 1, 0.5f, 0, 0}}},
        {"3 after 2.5 flashes 3", {{1.5f, 1, 0.5f, 0, 1}, {2.5f, 1, 1, 0.5f, 2}, {3.0f, 1, 1, 1, 3}, {3.4f, 1, 1, 1, 0}}},
        {"a jump past a segment flashes nothing until 0", {{2.5f, 1, 1, 0.5f, 0}, {3.0f, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, {1.2f, 1, 0.2f, 0, 1}}},
    };
    Spawn(1);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBar(1, true);
        SetBar(1);
        rt::ui::Panel* bar = hud->BarOf(Id(1));
        ASSERT_NE(bar, nullptr);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.charge);
            for (int n = 1; n <= 3; ++n) bar->GetChild("TimeBar_" + std::to_string(n) + "Ani")->setVisible(false);
            o.mChargeBar = s.charge;
            o.Raise(GameEventType::GameIn_ChargeBar);
            EXPECT_NEAR(Fill(bar, "TimeBar_1"), s.f1, 1e-5f);
            EXPECT_NEAR(Fill(bar, "TimeBar_2"), s.f2, 1e-5f);
            EXPECT_NEAR(Fill(bar, "TimeBar_3"), s.f3, 1e-5f);
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(bar->GetChild("TimeBar_" + std::to_string(n) + "Ani")->visible(), s.flash == n) << "segment " << n;
        }
        Frames(40);  // flashes run out and hide their images
        for (int n = 1; n <= 3; ++n) EXPECT_FALSE(bar->GetChild("TimeBar_" + std::to_string(n) + "Ani")->visible());
    }
}

TEST_F(HudTest, EdgeArrowsShowOnlyInTheBandAndPointAtTheirOpponent) {
    Spawn(1);
    Open();
    rt::ui::Widget* arrow = hud->mOtherRolePace[0].Get();
    const float W = hud->MUIPlane()->width(), H = hud->MUIPlane()->height();
    struct Case {
        float x, y;
        bool visible;
        float cx, cy;  // the arrow's centre after the limit
    };
    const Case cases[] = {
        {360, 640, false, 360, 640}, {20, 640, false, 20, 640},   {19.9f, 640, true, 20, 640},
        {-300, 640, true, 20, 640},  {W + 5, -40, true, W - 20, 20}, {300, H - 19, true, 300, H - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hud->LimitPos(arrow, c.x, c.y), c.visible);
        EXPECT_EQ(arrow->visible(), c.visible);
        EXPECT_NEAR(arrow->x() + arrow->width() / 2, c.cx, 1e-3f);
        EXPECT_NEAR(arrow->y() + arrow->height() / 2, c.cy, 1e-3f);
    }

    // Through the camera: an opponent far to the left shows its arrow at the left edge, turned by atan − 90.
    SetBar(1);
    o.mRoleWorldPos = {-60, 0, 4};
    o.mBarSize = 0.3f;
    o.Raise(GameEventType::GameIn_HPMove);
    rt::ui::Widget* a = hud->mRoleIDbyGcompPaceDic.at(Id(1)).Get();
    ASSERT_TRUE(a->visible());
    EXPECT_NEAR(a->x() + a->width() / 2, 20.0f, 1e-3f);
    const glm::vec2 d = hud->mScreenPos - hud->mRootCenterPont;
    ASSERT_LT(d.x, 0);
    EXPECT_NEAR(a->rotation(), std::atan(d.y / d.x) * 57.295776f - 90.0f, 1e-3f);
    rt::ui::Panel* bar = hud->BarOf(Id(1));
    EXPECT_FLOAT_EQ(bar->scale().x, 0.3f);
    EXPECT_NEAR(bar->x() + bar->width() * 0.5f, hud->mScreenPos.x, 1e-3f) << "bottom centre on the anchor";
    EXPECT_NEAR(bar->y() + bar->height(), hud->mScreenPos.y, 1e-3f);

    // In front of the camera, on screen: no arrow.
    o.mRoleWorldPos = {0, 0, 4};
    o.Raise(GameEventType::GameIn_HPMove);
    EXPECT_FALSE(a->visible());
}

TEST_F(HudTest, FightersInAHuddleGetLabelsThatDoNotOverlapAndThePlayersStaysOverItsHero) {
    Spawn(3);
    Open();
    for (int i = 0; i <= 3; ++i) SetBar(i);
    // Four fighters within a step of each other, as in a fight.
    const glm::vec3 at[] = {{0, 0, 4}, {0.4f, 0, 4.3f}, {-0.5f, 0, 3.8f}, {0.2f, 0, 3.5f}};
    auto place = [&] {
        for (int i = 0; i <= 3; ++i) {
            o.mRoleID = Id(i);
            o.mIsMainRole = i == 0;
            o.mRoleWorldPos = at[i];
            o.mBarSize = 1.0f;
            o.Raise(GameEventType::GameIn_HPMove);
        }
    };
    place();
    const glm::vec2 mine = hud->mMainRoleBar->xy();
    Frames(1);
    std::vector<rt::Rect> boxes;
    for (int i = 0; i <= 3; ++i) {
        rt::ui::Panel* bar = hud->BarOf(Id(i));
        boxes.push_back(UIGameInView::LabelBox(*bar, bar->xy()));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(label_layout::Overlap(boxes[i], boxes[j])) << i << " and " << j;
    EXPECT_EQ(hud->mMainRoleBar->xy(), mine);
    // Frame after frame the same places give the same layout (no creeping).
    const float y3 = hud->BarOf(Id(3))->y();
    for (int f = 0; f < 5; ++f) {
        place();
        Frames(1);
    }
    EXPECT_FLOAT_EQ(hud->BarOf(Id(3))->y(), y3);
}

TEST_F(HudTest, TheJoystickAppearsUnderTheFingerInsideTheMarginsAndHides) {
    Spawn(0);
    Open();
    rt::ui::Panel* area = hud->mTouchBg.Get();
    struct Case {
        glm::vec2 finger;  // screen pixels, y down
        glm::vec2 centre;  // where the area centres
    };
    const float W = hud->mSceneSize.x, H = hud->mSceneSize.y;
    const Case cases[] = {{{360, 900}, {360, 900}}, {{10, 1270}, {50 + 130, H - 50 - 130}}, {{715, 5}, {W - 180, 180}}};
    for (const Case& c : cases) {
        o.mRoleID = Id(0);
        o.mIsMainRole = true;
        o.mIsTouch = true;
        o.mTouchPos = {c.finger.x, static_cast<float>(rt::Screen::height) - c.finger.y, 0};  // the fighter's y-up form
        o.mVect = {0, 0, 0};
        o.Raise(GameEventType::GameIn_touch);
        ASSERT_TRUE(area->visible());
        EXPECT_NEAR(area->x() + 130, c.centre.x, 1e-3f);
        EXPECT_NEAR(area->y() + 130, c.centre.y, 1e-3f);
        EXPECT_NEAR(hud->mTouchCenter->x(), 70, 1e-3f) << "a still finger centres the knob";
        o.mVect = {1, 0, 0};
        o.Raise(GameEventType::GameIn_touch);
        EXPECT_NEAR(hud->mTouchCenter->x(), 140, 1e-3f);
        EXPECT_NEAR(hud->mTouchCenter->y(), 70, 1e-3f);
        o.mIsTouch = false;
        o.Raise(GameEventType::GameIn_touch);
        EXPECT_FALSE(area->visible());
    }
    // Opponents' touches (the AI drives them the same way) never move it.
    o.mIsMainRole = false;
    o.mIsTouch = true;
    o.Raise(GameEventType::GameIn_touch);
    EXPECT_FALSE(area->visible());
}

TEST_F(HudTest, DamageTextsAndPickupHintsQueueOneAfterAnother) {
    Spawn(1);
    Open();
    SetBar(0);
    SetBar(1);
    rt::ui::Panel* bar = hud->BarOf(Id(1));
    auto* com = dynamic_cast<rt::ui::Panel*>(bar->GetChild("beHitCom"));
    o.mRoleID = Id(1);
    // (a long number, then shorter ones in the same text)
    for (float v : {12.5f, 33.333332f, 17250.5f, 30.0f, 7.25f}) {
        o.mRoleBeHit = v;
        o.Raise(GameEventType::GameIn_PropsBeHit);
        EXPECT_LE(hud->mPropsBeHitDic[Id(1)].size(), UIGameInView::kDamageNumbersQueued);
    }
    ASSERT_TRUE(com->visible());
    std::vector<std::string> shown{Text(com, "text")};
    for (int i = 0; i < 400 && com->visible(); ++i) {
        Frames(1);
        if (com->visible() && Text(com, "text") != shown.back()) shown.push_back(Text(com, "text"));
    }
    // One showing and two waiting at most: the hits past that join the newest
    // waiting number (17250.5 + 30 + 7.25), so the total shown stays what was lost.
    EXPECT_EQ(shown, (std::vector<std::string>{"血量 -12.5", "血量 -33.333332", "血量 -17287.75"}));
    EXPECT_FALSE(com->visible());
    // A number rises beside its bar, on the side toward the middle of the screen.
    const float W = hud->MUIPlane()->width();
    for (bool rightHalf : {false, true}) {
        SCOPED_TRACE(rightHalf ? "a fighter on the right" : "a fighter on the left");
        bar->setXY(rightHalf ? W * 0.8f - bar->width() / 2 : W * 0.2f - bar->width() / 2, 600);
        o.mRoleBeHit = 5;
        o.Raise(GameEventType::GameIn_PropsBeHit);
        Frames(20);
        const float mid = com->x() + com->width() / 2;
        EXPECT_TRUE(rightHalf ? mid < 0 : mid > bar->width()) << mid;
        Frames(60);
    }

    // Hints only for the player's hero.
    o.mRoleID = Id(0);
    o.mIsMainRole = true;
    o.mPropsDesc = "生命恢复";
    o.Raise(GameEventType::GameIn_PropsTiShi);
    o.mPropsDesc = "移动加速";
    o.Raise(GameEventType::GameIn_PropsTiShi);
    auto* tishi = dynamic_cast<rt::ui::Panel*>(hud->mMainRoleBar->GetChild("tishiCom"));
    ASSERT_TRUE(tishi->visible());
    EXPECT_EQ(Text(tishi, "tishiText"), "生命恢复");
    EXPECT_EQ(hud->mPropsTiShiList.size(), 2u);
    Frames(120);
    EXPECT_EQ(Text(tishi, "tishiText"), "移动加速");
    Frames(120);
    EXPECT_FALSE(tishi->visible());
    EXPECT_TRUE(hud->mPropsTiShiList.empty());
    o.mRoleID = Id(1);
    o.mIsMainRole = false;
    o.Raise(GameEventType::GameIn_PropsTiShi);
    EXPECT_TRUE(hud->mPropsTiShiList.empty()) << "an opponent's pickup shows nothing";
}

TEST_F(HudTest, KillStreakBannerShowsEachCountCappedAtSix) {
    Spawn(9);
    Open();
    auto kill = [&](int count, bool byPlayer, int left) {
        o.mIsMainRole = byPlayer;
        o.mKillRoleNumber = count;
        o.mResidueRoleNumber = left;
        o.Raise(GameEventType::GameIn_SkillRoleNumber);
    };
    kill(1, false, 9);
    EXPECT_EQ(hud->mResidueText->text(), "9");
    EXPECT_EQ(hud->mKillText->text(), "0") << "an opponent's kill is not the player's";
    EXPECT_FALSE(hud->mGameInCenter->visible());

    std::vector<std::string> icons;
    auto watch = [&] {
        for (int i = 0; i < 600; ++i) {
            const std::string now = hud->mGameInCenter->visible() ? hud->mCenterIcon->icon() : "";
            if (!now.empty() && (icons.empty() || icons.back() != now)) icons.push_back(now);
            if (!hud->mGameInCenter->visible() && hud->SkillRoleNumberList.empty()) return;
            Frames(1);
        }
    };
    kill(1, true, 8);
    kill(2, true, 7);  // waits for the first banner
    EXPECT_EQ(hud->SkillRoleNumberList.size(), 1u);
    EXPECT_EQ(hud->mKillText->text(), "2");
    watch();
    kill(9, true, 6);
    watch();
    EXPECT_EQ(icons, (std::vector<std::string>{"ui://skin/KillIcon_1", "ui://skin/KillIcon_2", "ui://skin/KillIcon_6"}));
    EXPECT_EQ(hud->mResidueText->text(), "6");
    EXPECT_STREQ(UIGameInView::KillStreakName(9), "超神");
    // The banner keeps to the band under the top bar and above the player's
    // hero, which the battle camera holds at the middle of the screen with its
    // label reaching up to a third of the height; so does its pop-in.
    kill(3, true, 5);
    const float H = hud->MUIPlane()->height();
    rt::Rect widest{};
    for (int i = 0; i < 30 && hud->mGameInCenter->visible(); ++i) {
        const rt::Rect r = hud->mGameInCenter->GlobalRect();
        if (r.h > widest.h) widest = r;
        Frames(1);
    }
    const rt::Rect top = hud->mGameInTop->GlobalRect();
    const glm::vec2 s = rt::ui::Stage::Get().size() / glm::vec2(hud->MUIPlane()->width(), H);
    EXPECT_GE(hud->mGameInCenter->GlobalRect().y, top.y + 130 * s.y) << "under the counters";
    EXPECT_LE(widest.y + widest.h, H / 3 * s.y) << "clear of the hero's label";
    const rt::Rect feed = hud->mGameInRight->GlobalRect();
    EXPECT_FALSE(label_layout::Overlap(widest, feed)) << "beside the kill feed";
}

TEST_F(HudTest, TheKillFeedNamesKillerAndVictimThenLeaves) {
    Spawn(2);
    // The player plays a skin of the table (its portrait shows); the opponents' objects name none (their avatars do).
    RoleManager::Instance()->GetBirthRoleDataById(Id(0))->_obj->setName("Kalto_skin02");
    Open();
    o.mKillRoleId = Id(0);
    o.mKillOtherRoleId = Id(2);
    o.Raise(GameEventType::GameIn_SkillRole);
    ASSERT_TRUE(hud->mGameInRight->visible());
    EXPECT_EQ(hud->mRoleName->text(), "我");
    EXPECT_EQ(hud->mOtherRoleName->text(), "对手1");
    EXPECT_EQ(hud->mRoleIcon->icon(), "ui://skin/SkinIcon_Kalto_skin02");
    EXPECT_EQ(hud->mOtherRoleIcon->icon(), "ui://skin/headIcon_2");
    const float stay = hud->mGameInRight_open->totalDuration() + 3.0f + hud->mGameInRight_close->totalDuration();
    Frames(static_cast<int>((stay - 0.2f) * 60));
    EXPECT_TRUE(hud->mGameInRight->visible());
    Frames(30);
    EXPECT_FALSE(hud->mGameInRight->visible());
    // Unknown fighters show nothing.
    o.mKillOtherRoleId = "BRAX_ZSQ_77";
    o.Raise(GameEventType::GameIn_SkillRole);
    EXPECT_FALSE(hud->mGameInRight->visible());
}

TEST_F(HudTest, LevelUpsWhileChoosingQueueFurtherChoices) {
    Spawn(1);
    Open();
    o.mRoguelike_level = 2;
    o.Raise(GameEventType::GameIn_Roguelike);
    ASSERT_TRUE(hud->mRoguelikeView->visible());
    std::set<int> types;
    for (auto& b : hud->mRoguelikeBtn) {
        const int* type = std::any_cast<int>(&b->data);
        ASSERT_NE(type, nullptr);
        const auto rec = DataManager::Instance()->GetRoguelikeConfigData(static_cast<RoguelikeType>(*type));
        ASSERT_TRUE(rec);
        types.insert(rec->_type);
        auto* p = dynamic_cast<rt::ui::Panel*>(b.Get());
        EXPECT_EQ(p->GetChild("icon")->icon(), "ui://skin/RoguelikeType_" + std::to_string(rec->_type));
        EXPECT_EQ(p->GetChild("text")->text(), rec->_name);
    }
    EXPECT_EQ(types.size(), 3u) << "three distinct upgrades";
    o.mRoguelike_level = 3;
    o.Raise(GameEventType::GameIn_Roguelike);
    o.mRoguelike_level = 4;
    o.Raise(GameEventType::GameIn_Roguelike);
    EXPECT_EQ(hud->RoguelikeList.size(), 2u);
    int offers = 1;
    for (int round = 0; round < 3; ++round) {
        Frames(30);
        ASSERT_TRUE(hud->mRoguelikeView->visible()) << round;
        TapWidget(hud->mRoguelikeBtn[1].Get());
        Frames(30);
        if (hud->mRoguelikeView->visible()) ++offers;
    }
    EXPECT_EQ(offers, 3) << "each waiting level-up offered after the previous choice";
    EXPECT_FALSE(hud->mRoguelikeView->visible());
    EXPECT_TRUE(hud->RoguelikeList.empty());
}

TEST_F(HudTest, WhileTheUpgradesShowOnlyATapOnACardPicksAndEveryOtherPressDrivesTheHero) {
    Spawn(1);
    Open();
    o.mRoguelike_level = 2;
    o.Raise(GameEventType::GameIn_Roguelike);
    Frames(30);
    ASSERT_TRUE(hud->mRoguelikeView->visible());
    // What the hero's touch handler reads on a press: a press on the interface does not walk.
    std::vector<bool> onInterface;
    auto& stage = rt::ui::Stage::Get();
    const auto heard = stage.onTouchBegin().Add([&](const rt::ui::StageTouch&) {
        onInterface.push_back(stage.isTouchOnUI() && stage.touchTarget() != nullptr);
    });
    const rt::Rect panel = hud->mRoguelikeView->GlobalRect();
    const rt::Rect card0 = hud->mRoguelikeBtn[0]->GlobalRect(), card1 = hud->mRoguelikeBtn[1]->GlobalRect();
    const glm::vec2 onCard{card0.x + card0.w * 0.5f, card0.y + card0.h * 0.5f};
    const glm::vec2 between{(card0.x + card0.w + card1.x) * 0.5f, card0.y + card0.h * 0.5f};
    const glm::vec2 title{panel.x + panel.w * 0.5f, panel.y - 10};
    const glm::vec2 hint{panel.x + panel.w * 0.5f, panel.y + panel.h - 18};
    const glm::vec2 panelEdge{panel.x + 8, panel.y + 8};
    const glm::vec2 farAway{360, 400};
    struct Case {
        const char* name;
        glm::vec2 down, up;
        bool driveHero, picks;
    };
    const Case cases[] = {
        {"between the cards", between, between, true, false},
        {"on the title", title, title, true, false},
        {"on the hint", hint, hint, true, false},
        {"on the panel's rim", panelEdge, panelEdge, true, false},
        {"away from the panel", farAway, farAway, true, false},
        {"a drag off the panel ending on a card", farAway, onCard, true, false},
        {"a press on a card let go beside it", onCard, between, false, false},
        {"a tap on a card", onCard, onCard, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hud->mRoguelikeView->visible());
        onInterface.clear();
        const glm::vec2 down = stage.ToScreen(c.down), up = stage.ToScreen(c.up);
        Touch(rt::TouchPhase::Down, down.x, down.y);
        Touch(rt::TouchPhase::Move, up.x, up.y);
        Touch(rt::TouchPhase::Up, up.x, up.y);
        ASSERT_EQ(onInterface.size(), 1u);
        EXPECT_EQ(!onInterface[0], c.driveHero);
        EXPECT_EQ(!hud->mRoguelikeBtn[0]->data.has_value(), c.picks) << "a pick takes the offer away";
    }
    stage.onTouchBegin().Remove(heard);
    // The panel keeps to the bottom band, clear of the middle of the screen where the hero stands.
    const float height = stage.size().y;
    EXPECT_GT(panel.y - 30, height * 0.6f);
    EXPECT_LE(panel.y + panel.h, height);
}

TEST_F(HudTest, TheFailDialogOpensWithTheUpgradeCardsClosedAndARevivalOffersThemAgain) {
    NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"GameEndTime":"1"}})");
    Spawn(2);
    Open();
    o.mRoguelike_level = 2;
    o.Raise(GameEventType::GameIn_Roguelike);
    o.mRoguelike_level = 3;
    o.Raise(GameEventType::GameIn_Roguelike);
    Frames(10);
    ASSERT_TRUE(hud->mRoguelikeView->visible());
    // The player is out with the cards up.
    RoleManager::Instance()->Match().isWin = false;
    EventManager::GameRun(GameStatType::EndGame);
    EXPECT_FALSE(hud->mRoguelikeView->visible()) << "the cards close with the fight";
    Frames(70);
    ASSERT_EQ(m->mPopDic.count(UIViewType::UIResultFailView), 1u);
    EXPECT_FALSE(hud->mRoguelikeView->visible()) << "no cards over the fail dialog";
    for (auto& b : hud->mRoguelikeBtn) EXPECT_FALSE(b->data.has_value()) << "a card under the dialog picks nothing";
    EXPECT_EQ(hud->RoguelikeList.size(), 2u) << "the open offer and the waiting one are kept";
    // A watched video revives: the first kept choice comes back, then the other.
    m->ClosePopView(UIViewType::UIResultFailView);
    EventManager::GameRun(GameStatType::AfreshGame);
    EXPECT_TRUE(hud->mRoguelikeView->visible());
    Frames(30);
    TapWidget(hud->mRoguelikeBtn[0].Get());
    Frames(40);
    EXPECT_TRUE(hud->mRoguelikeView->visible()) << "the second kept choice";
    EXPECT_TRUE(hud->RoguelikeList.empty());
}

TEST_F(HudTest, TheEndWaitLeadsToTheResultPageOrTheFailDialog) {
    struct Case {
        const char* settings;
        bool win;
        float waitSeconds;
        int defaultLines;
    };
    const Case cases[] = {
        {R"({"app_setting":{"GameEndTime":"2"}})", true, 2.0f, 0},
        {R"({"app_setting":{"GameEndTime":"1"}})", false, 1.0f, 0},
        {R"({"app_setting":{"GameEndTime":""}})", false, UIGameInView::kDefaultGameEndTime, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        NetAccount::CurAccount().MergeAccountData(c.settings);
        Spawn(1);
        Open();
        RoleManager::Instance()->Match().isWin = c.win;
        rt::LogCapture cap;
        EventManager::GameRun(GameStatType::EndGame);
        EXPECT_EQ(cap.Count("GameEndTime"), c.defaultLines);
        Frames(static_cast<int>(c.waitSeconds * 60) - 3);
        EXPECT_EQ(m->mCurView.Get(), hud) << "still waiting";
        EXPECT_TRUE(m->mPopDic.empty());
        Frames(6);
        if (c.win) {
            ASSERT_TRUE(m->mCurView);
            EXPECT_EQ(m->mCurView->mViewName, "UIResultView");
        } else {
            EXPECT_EQ(m->mCurView.Get(), hud) << "the page stays under the fail dialog";
            EXPECT_EQ(m->mPopDic.count(UIViewType::UIResultFailView), 1u);
            m->ClosePopView(UIViewType::UIResultFailView);
        }
    }
}

TEST_F(HudTest, TheMatchClockShowsTheTimeToTheSqueezeThenToTheAreasEnd) {
    for (auto [seconds, text] : {std::pair{180, "3:00"}, {95, "1:35"}, {59, "0:59"}, {600, "10:00"}, {0, "0:00"},
                                 {-3, "0:00"}}) {
        EXPECT_EQ(UIGameInView::ClockText(seconds), text) << seconds;
    }
    Spawn(2);
    Open();
    ASSERT_TRUE(hud->mClockText && hud->mClockCaption);
    struct Case {
        SqueezeEvent clock;
        const char *time, *caption;
    };
    const Case cases[] = {
        {{95, false, false}, "1:35", "缩圈倒计时"},
        {{7, true, false}, "0:07", "安全区缩小"},
        {{0, true, true}, "0:00", "安全区消失"},
    };
    for (const Case& c : cases) {
        EventManager::Raise(c.clock);
        EXPECT_EQ(hud->mClockText->text(), c.time);
        EXPECT_EQ(hud->mClockCaption->text(), c.caption);
    }
    EXPECT_NE(hud->mClockText->color().g, 1.0f) << "red while the area shrinks";
}

}  // namespace
