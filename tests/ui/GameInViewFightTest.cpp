// The battle page during a fight: damage texts and pickup hints, the kill
// banner and feed, level-ups and the upgrade cards, the end of a match and
// the match clock, fed the fighters' and the roster's events directly.

#include "ui/HudFixture.h"

#include <cmath>
#include <set>

namespace {

using hud_test::HudTest;
using hud_test::Reports;

// Damage numbers and pickup hints each show one at a time from their own queue. The hits are
// raised first and the texts then sampled frame by frame, so the test sees both how the queue
// fills and the order in which it empties.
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
        // No frame runs between the five hits, so no number can leave meanwhile. The first shows
        // at once, the next two wait, and the fourth finds the queue full.
        o.Raise(GameEventType::GameIn_PropsBeHit);
        EXPECT_LE(hud->mPropsBeHitDic[Id(1)].size(), UIGameInView::kDamageNumbersQueued);
    }
    ASSERT_TRUE(com->visible());
    std::vector<std::string> shown{Text(com, "text")};
    // A text is noted when it differs from the last one, so two equal numbers in a row would count
    // as one; the values above are chosen to differ. Visibility is tested again after the frame,
    // because the number may have gone during it.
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
        // Puts the middle of the bar at 80 or 20 percent of the page's width; half the bar's width
        // is taken off because x is its left edge.
        bar->setXY(rightHalf ? W * 0.8f - bar->width() / 2 : W * 0.2f - bar->width() / 2, 600);
        o.mRoleBeHit = 5;
        o.Raise(GameEventType::GameIn_PropsBeHit);
        Frames(20);
        const float mid = com->x() + com->width() / 2;
        // The number is a child of the bar, so its position counts from the bar's left edge: below
        // 0 is left of the bar, above the bar's width is right of it.
        EXPECT_TRUE(rightHalf ? mid < 0 : mid > bar->width()) << mid;
        // Gives the number another second to fade, so the second side does not start with the
        // first side's number still up.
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
    // The hint on show stays in this list until it ends, so two raised hints make 2. The damage
    // queue differs: it holds the waiting numbers alone.
    EXPECT_EQ(hud->mPropsTiShiList.size(), 2u);
    // 120 frames are two seconds, enough for one hint to end and the next to take its place.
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
    // Sets every field the event needs before raising it, so no value from an earlier kill carries
    // over.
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
    // Follows the banner until it is hidden and nothing waits, or for ten seconds at most. An icon
    // is noted when it changes, and the list goes on across calls, so the order of all the banners
    // can be compared at the end.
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
    // The counter moves on at once, though the banner for the second kill is still waiting.
    EXPECT_EQ(hud->mKillText->text(), "2");
    watch();
    // A count of 9 has to show the sixth icon, while the name checked below is asked for with the
    // uncapped 9.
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
        // Keeps the tallest rectangle seen during half a second, as the banner changes size while
        // it pops in; a check of its resting size alone would miss an overshoot.
        if (r.h > widest.h) widest = r;
        Frames(1);
    }
    const rt::Rect top = hud->mGameInTop->GlobalRect();
    // Page units become stage units through this factor. On a stage 1.5 times the page's size, the
    // 130 units of the top bar would count as 195.
    const glm::vec2 s = rt::ui::Stage::Get().size() / glm::vec2(hud->MUIPlane()->width(), H);
    EXPECT_GE(hud->mGameInCenter->GlobalRect().y, top.y + 130 * s.y) << "under the counters";
    // Measured on the tallest rectangle, so the band also holds at the peak of the pop-in.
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
    // The feed's whole life: the opening animation, three seconds at rest and the closing
    // animation. Reading the durations from the animations keeps the test right when their lengths
    // change.
    const float stay = hud->mGameInRight_open->totalDuration() + 3.0f + hud->mGameInRight_close->totalDuration();
    // Stops about 0.2 seconds before the end, where the feed must still show; the 30 frames after
    // it lead about 0.3 seconds past the end.
    Frames(static_cast<int>((stay - 0.2f) * 60));
    EXPECT_TRUE(hud->mGameInRight->visible());
    Frames(30);
    EXPECT_FALSE(hud->mGameInRight->visible());
    // Unknown fighters show nothing.
    o.mKillOtherRoleId = "BRAX_ZSQ_77";
    // The killer is still the known player from above, so one unknown name is enough to keep the
    // feed closed.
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
        // Each card carries its upgrade as an int in data. The pointer form of any_cast gives null
        // for an empty or differently typed value, which the assertion reports instead of
        // throwing.
        const int* type = std::any_cast<int>(&b->data);
        ASSERT_NE(type, nullptr);
        const auto rec = DataManager::Instance()->GetRoguelikeConfigData(static_cast<RoguelikeType>(*type));
        ASSERT_TRUE(rec);
        types.insert(rec->_type);
        auto* p = dynamic_cast<rt::ui::Panel*>(b.Get());
        EXPECT_EQ(p->GetChild("icon")->icon(), "ui://skin/RoguelikeType_" + std::to_string(rec->_type));
        EXPECT_EQ(p->GetChild("text")->text(), rec->_name);
    }
    // A set drops duplicates, so three entries prove that no two cards offer the same upgrade.
    EXPECT_EQ(types.size(), 3u) << "three distinct upgrades";
    o.mRoguelike_level = 3;
    o.Raise(GameEventType::GameIn_Roguelike);
    o.mRoguelike_level = 4;
    o.Raise(GameEventType::GameIn_Roguelike);
    // The offer on screen is not in the list: levels 3 and 4 wait while level 2 is being chosen.
    EXPECT_EQ(hud->RoguelikeList.size(), 2u);
    // Starts at 1 for the offer already open. The first two taps each bring up a waiting one,
    // which makes 3, and the third tap leaves the panel closed.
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
    // Notes at the moment of the press whether it landed on the interface. The listener refers to
    // locals of this test while the stage is shared, so it must be removed before the test
    // returns.
    const auto heard = stage.onTouchBegin().Add([&](const rt::ui::StageTouch&) {
        onInterface.push_back(stage.isTouchOnUI() && stage.touchTarget() != nullptr);
    });
    const rt::Rect panel = hud->mRoguelikeView->GlobalRect();
    const rt::Rect card0 = hud->mRoguelikeBtn[0]->GlobalRect(), card1 = hud->mRoguelikeBtn[1]->GlobalRect();
    const glm::vec2 onCard{card0.x + card0.w * 0.5f, card0.y + card0.h * 0.5f};
    // The middle of the gap: from the right edge of the first card to the left edge of the second.
    // With edges at 280 and 300 it is 290.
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
    // Where the press begins decides whether the hero is driven, and a pick needs both press and
    // release on the card. The real tap has to stay last, because it takes the offer away and each
    // round needs the cards on show.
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
        // The points come from stage rectangles, while Touch wants screen positions.
        const glm::vec2 down = stage.ToScreen(c.down), up = stage.ToScreen(c.up);
        Touch(rt::TouchPhase::Down, down.x, down.y);
        Touch(rt::TouchPhase::Move, up.x, up.y);
        Touch(rt::TouchPhase::Up, up.x, up.y);
        ASSERT_EQ(onInterface.size(), 1u);
        // The list tells whether the press hit the interface, so its opposite is what lets the
        // hero walk.
        EXPECT_EQ(!onInterface[0], c.driveHero);
        EXPECT_EQ(!hud->mRoguelikeBtn[0]->data.has_value(), c.picks) << "a pick takes the offer away";
    }
    stage.onTouchBegin().Remove(heard);
    // The panel keeps to the bottom band, clear of the middle of the screen where the hero stands.
    const float height = stage.size().y;
    // The 30 units leave room for the title above the panel's edge. The rectangle was measured
    // while the cards were up, so the closed panel does not matter here.
    EXPECT_GT(panel.y - 30, height * 0.6f);
    EXPECT_LE(panel.y + panel.h, height);
}

TEST_F(HudTest, TheFailDialogOpensWithTheUpgradeCardsClosedAndARevivalOffersThemAgain) {
    // Shortens the wait after the fight to one second, which the 70 frames below outlast by ten.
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
    // While an offer is up the list holds the waiting ones alone, here one. Two entries therefore
    // mean that closing the cards put the open offer back, so that a revival can show it again.
    EXPECT_EQ(hud->RoguelikeList.size(), 2u) << "the open offer and the waiting one are kept";
    // A watched video revives: the first kept choice comes back, then the other.
    m->ClosePopView(UIViewType::UIResultFailView);
    EventManager::GameRun(GameStatType::AfreshGame);
    EXPECT_TRUE(hud->mRoguelikeView->visible());
    Frames(30);
    TapWidget(hud->mRoguelikeBtn[0].Get());
    Frames(40);
    EXPECT_TRUE(hud->mRoguelikeView->visible()) << "the second kept choice";
    // Empty with cards still on show: the second choice has left the list and is the one being
    // offered.
    EXPECT_TRUE(hud->RoguelikeList.empty());
}

TEST_F(HudTest, TheEndWaitLeadsToTheResultPageOrTheFailDialog) {
    struct Case {
        const char* settings;
        bool win;
        float waitSeconds;
        int defaultLines;
    };
    // The number at the end of each case is how many log lines should mention GameEndTime: none
    // when the setting is used, one when the page falls back to its default wait.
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
        // Made anew in each round and just before the fight ends, so lines from setting up or from
        // the round before are not counted.
        rt::LogCapture cap;
        EventManager::GameRun(GameStatType::EndGame);
        EXPECT_EQ(cap.Count("GameEndTime"), c.defaultLines);
        // Three frames short of the wait, then six more to land three past it: for 2 seconds,
        // frame 117 must still wait and frame 123 must have moved on.
        Frames(static_cast<int>(c.waitSeconds * 60) - 3);
        EXPECT_EQ(m->mCurView.Get(), hud) << "still waiting";
        EXPECT_TRUE(m->mPopDic.empty());
        Frames(6);
        // A win replaces the current page, while a loss opens a dialog over it, so the two ends
        // are read from different places.
        if (c.win) {
            ASSERT_TRUE(m->mCurView);
            EXPECT_EQ(m->mCurView->mViewName, "UIResultView");
        } else {
            EXPECT_EQ(m->mCurView.Get(), hud) << "the page stays under the fail dialog";
            EXPECT_EQ(m->mPopDic.count(UIViewType::UIResultFailView), 1u);
            // Closed so that the next round can again expect no open dialog during its wait.
            m->ClosePopView(UIViewType::UIResultFailView);
        }
    }
}

TEST_F(HudTest, TheMatchClockShowsTheTimeToTheSqueezeThenToTheAreasEnd) {
    // Minutes stand without a leading zero and seconds always with two digits: 95 is 1 minute and
    // 35 seconds, 59 gives 0:59. A time below zero shows as 0:00.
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
    // The two flags lead through the stages: both off counts down to the squeeze, the first on
    // counts the shrinking, and both on means the area is gone.
    const Case cases[] = {
        {{95, false, false}, "1:35", "缩圈倒计时"},
        {{7, true, false}, "0:07", "安全区缩小"},
        {{0, true, true}, "0:00", "安全区消失"},
    };
    for (const Case& c : cases) {
        // No frame runs between raising and reading, so the page has to update its texts while it
        // handles the event.
        EventManager::Raise(c.clock);
        EXPECT_EQ(hud->mClockText->text(), c.time);
        EXPECT_EQ(hud->mClockCaption->text(), c.caption);
    }
    // Read after the last case, with the shrinking flag still on; a green part below full tells
    // the red from plain white.
    EXPECT_NE(hud->mClockText->color().g, 1.0f) << "red while the area shrinks";
}

}  // namespace
