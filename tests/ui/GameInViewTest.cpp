// The battle page: its handlers fed the fighters' and the roster's events
// directly, as tables of what arrives and what the page then shows.

#include "ui/HudFixture.h"

#include <cmath>
#include <set>

namespace {

using hud_test::HudTest;
using hud_test::Reports;

// Opening alone is enough here: no fighter has reported yet, so the counts come from the roster
// and the free list is still whole. That list runs from bar 10 down to bar 0, the order in which
// later tests see bars handed out.
TEST_F(HudTest, OpeningStartsTheMatchAndCountsTheRoster) {
    Spawn(4);
    Open();
    EXPECT_EQ(runs, 1) << "RunGame posted once, after the handlers are on";
    EXPECT_EQ(hud->mKillText->text(), "0");
    // The player counts as well: 4 opponents + 1 = 5.
    EXPECT_EQ(hud->mResidueText->text(), "5");
    EXPECT_EQ(hud->mGCompList.size(), 11u);
    EXPECT_EQ(hud->mGCompList.front()->name(), "OtherRoleBar_10") << "bar 10 first";
    EXPECT_EQ(hud->mGCompList.back()->name(), "OtherRoleBar_0");
    // The members have different widget types, so they are cast to the common base to fit one
    // list.
    for (rt::ui::Widget* w : {static_cast<rt::ui::Widget*>(hud->mMainRoleBar.Get()), static_cast<rt::ui::Widget*>(hud->mRoguelikeView.Get()),
                              static_cast<rt::ui::Widget*>(hud->mTouchBg.Get()), static_cast<rt::ui::Widget*>(hud->mGameInRight.Get()),
                              static_cast<rt::ui::Widget*>(hud->mGameInCenter.Get())})
        EXPECT_FALSE(w->visible()) << w->name();
    // Half of what is left when the 120 knob sits in the 260 area: 70. The joystick test meets it
    // twice, as the knob's resting x and as the distance a full push adds.
    EXPECT_FLOAT_EQ(hud->mTouchParentWight, (260.0f - 120.0f) * 0.5f);

    TapWidget(hud->mPauseBtn.Get());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(m->mPopDic.count(UIViewType::UIPauseView), 1u);

    // Hidden, the page hears nothing more.
    m->ShowViewUI(UIViewType::UILoadView, nullptr);
    EXPECT_EQ(EventManager::ListenerCount(GameEventType::GameIn_HPMove), 0u);
}

// The same key has three outcomes, decided by the state it finds: a running match pauses, an open
// pause dialog continues it, and an ended match is left alone.
TEST_F(HudTest, TheBackKeyPausesAMatchInPlayAndThePauseDialogTakesTheNext) {
    Spawn(2);
    Open();
    EXPECT_TRUE(m->BackKey());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::PauseGame);
    ASSERT_EQ(m->mPopDic.count(UIViewType::UIPauseView), 1u);
    EXPECT_TRUE(m->BackKey()) << "the pause dialog is on top: the match goes on";
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::ContinueGame);
    // The state changes before the third press. What that press returns is not checked, only that
    // the pause count stays at 1.
    EventManager::GameRun(GameStatType::EndGame);
    m->BackKey();
    EXPECT_EQ(pauses, 1) << "a match that is over is not paused";
}

// The free list works as a queue. Opponents 1 and 2 take bars 10 and 9, bar 10 goes back to the
// end when opponent 1 dies, and opponent 3 then gets bar 8. Arrows move in step with the bars,
// while the player's bar stays outside the list.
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
    // Opponents' names count from 0 but their ids from 1, since id 0 is the player's. So Id(2)
    // carries the name ending in 1.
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
    // SetBar leaves opponent 1's id in the reports, so the raises below speak for that fighter
    // without naming it again.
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
    // An argument with no record in it has to be survived too, not only an unknown id.
    EventManager::GameEventRun(GameEventType::GameIn_HP, EventArg());
}

TEST_F(HudTest, ChargeSegmentsFillAndFlashOnlyInOrder) {
    struct Step {
        float charge;
        // Expected fill of the three segments. Segment n shows the charge less n − 1, held between
        // 0 and 1: a charge of 2.5 gives 1, 1 and 0.5.
        float f1, f2, f3;
        int flash;  // the segment whose flash starts, 0 none
    };
    struct Case {
        const char* name;
        // Steps run in order on one bar and the order matters: 2.5 flashes segment 2 when 1.5 came
        // before it, but flashes nothing as a first step.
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
        // Giving the bar up and taking one again starts the charge history anew. Without that, the
        // third case could not expect segment 1 to flash at 1.5, because the second case has just
        // flashed it. The freed bar goes to the end of the list, so the pointer must be fetched
        // again for this case.
        SetBar(1, true);
        SetBar(1);
        rt::ui::Panel* bar = hud->BarOf(Id(1));
        ASSERT_NE(bar, nullptr);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.charge);
            // No frames run between steps, so an earlier flash would still be showing. Hiding the
            // images first means that one seen below was started by this step.
            for (int n = 1; n <= 3; ++n) bar->GetChild("TimeBar_" + std::to_string(n) + "Ani")->setVisible(false);
            o.mChargeBar = s.charge;
            o.Raise(GameEventType::GameIn_ChargeBar);
            // The fills are differences of floats, such as 1.01 − 1, so they are compared with a
            // tolerance.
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
        // Where the arrow's centre is asked to go. The limit keeps it 20 inside the plane's edges,
        // and the arrow shows only if it had to be moved: x = 20 stays hidden, x = 19.9 is pulled
        // to 20 and shows.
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
    // The page keeps the screen position of the last move event, so this must be read before the
    // next one is raised.
    const glm::vec2 d = hud->mScreenPos - hud->mRootCenterPont;
    ASSERT_LT(d.x, 0);
    // The plain arctangent of the ratio cannot tell left from right, so the check above fixes the
    // side and also rules out a zero divisor. An opponent straight to the left has d.y = 0, which
    // gives 0 − 90 = −90 degrees.
    EXPECT_NEAR(a->rotation(), std::atan(d.y / d.x) * 57.295776f - 90.0f, 1e-3f);
    rt::ui::Panel* bar = hud->BarOf(Id(1));
    EXPECT_FLOAT_EQ(bar->scale().x, 0.3f);
    EXPECT_NEAR(bar->x() + bar->width() * 0.5f, hud->mScreenPos.x, 1e-3f) << "bottom centre on the anchor";
    EXPECT_NEAR(bar->y() + bar->height(), hud->mScreenPos.y, 1e-3f);

    // In front of the camera, on screen: no arrow.
    o.mRoleWorldPos = {0, 0, 4};
    // This is the point the fixture's camera looks at, so the fighter lands mid-screen and the
    // arrow that was just showing must hide.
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
        // The reports hold one fighter at a time, so id, main flag and position are all set again
        // before each raise.
        for (int i = 0; i <= 3; ++i) {
            o.mRoleID = Id(i);
            o.mIsMainRole = i == 0;
            o.mRoleWorldPos = at[i];
            o.mBarSize = 1.0f;
            o.Raise(GameEventType::GameIn_HPMove);
        }
    };
    place();
    // Taken after the move events but before the frame that spreads the labels, so the later
    // comparison shows that the spreading left the player's label alone.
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
    // Placing everyone again puts the labels back on their anchors before the frame. If the layout
    // built on its previous result instead, label 3 would drift over these five rounds.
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
    // The area is 260 wide and keeps 50 from the edges, so its centre stays at least 50 + 130 =
    // 180 inside. The first finger is free of the limit, the second is held at the bottom left and
    // the third at the top right.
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
        // A full push to the right moves the knob by 70, from 70 to 140, and leaves its y at rest.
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
    // The id is still the player's. Only the main-role flag differs, so that flag is what keeps
    // the joystick hidden.
    o.mIsTouch = true;
    o.Raise(GameEventType::GameIn_touch);
    EXPECT_FALSE(area->visible());
}

}  // namespace
