/*
 * Builds a battle page for a test and turns plain field values into the event records that page
 * listens to. SetUp prepares the managers, the camera and the counters; a test then calls Spawn
 * before Open, because the page shows the roster's count as soon as it opens. From there the test
 * sets fields on the shared reports and raises an event, which goes through EventManager to the
 * page's handlers. Results are read straight from the page's widgets, often with Fill and Text.
 */
#pragma once
// The battle page under test: a UI manager with the battle page, the result
// and fail pages and the pause dialog, the shipped tables, a camera, and the
// display records a test raises as the fighters and the roster would.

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

namespace hud_test {

using ui_test::UIViewTest;

// What the fighters and the roster report, as a test drives it: every
// field of the display records in one place; Raise copies the fields the
// raised event's record has into it.
struct Reports {
    // Values stay from one raise to the next, since Raise changes nothing here. After SetBar(1),
    // for example, a health event still speaks for opponent 1 until another id is set.
    std::string mRoleID;
    bool mIsMainRole = false;
    // Read for the SetBar event only: false takes a bar for the fighter, true gives it back.
    bool mRoleIsDie = false;
    bool mIsTouch = false;
    // Screen pixels with y counted upwards, so a test that thinks in y-down positions has to flip
    // them first.
    glm::vec3 mTouchPos{0.0f};
    glm::vec3 mVect{0.0f};
    glm::vec3 mRoleWorldPos{0.0f};
    // Becomes the bar's scale on a move event, so set it before raising one: the default is 0.
    float mBarSize = 0.0f;
    // Counted in segments, not as a share: 2.5 means two full segments and half of the third.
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

    // A template, so the records need no common base, only these two fields. The kill and
    // survivors cases do not use it.
    template <typename R>
    void Fighter(R& r) const {
        r.mRoleID = mRoleID;
        r.mIsMainRole = mIsMainRole;
    }
    // Makes a fresh record for the event, so a field not copied in its case keeps the record's own
    // default. The handlers have run by the time this returns; tests check widgets right after it
    // without running a frame.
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
            // Carries the main-role flag and the two counts but no fighter id.
            case GameEventType::GameIn_SkillRoleNumber: {
                SurvivorsEvent r;
                r.mIsMainRole = mIsMainRole;
                r.mKillRoleNumber = mKillRoleNumber;
                r.mResidueRoleNumber = mResidueRoleNumber;
                return EventManager::Raise(r);
            }
            default:
                // An event without a case fails the test but does not stop it, and nothing is
                // sent.
                ADD_FAILURE() << "no record for " << EnumName(type);
        }
    }
};

class HudTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        ui_test::LoadShippedConfig();
        // A fatal failure inside the loader only leaves the loader. Asserting here ends SetUp as
        // well, and the test body is then not run on missing tables.
        ASSERT_FALSE(HasFatalFailure());
        NetAccount::CurAccount().MergeAccountData(R"({"app_setting":{"GameEndTime":"2","FailCountDown":"5"}})");
        gm = MakeGameManager();
        m = MakeManager({"UILoadView", "UIGameInView", "UIResultView", "UIResultFailView", "UIPauseView", "UIPopUpAdView"});
        Frames(1);
        // A camera over the origin looking down the +z axis at a slant, as the battle camera does.
        rt::SceneObject* cam = rt::CreateObject("MainCamera");
        // Position comes first because LookAt turns from where the camera stands. From here to the
        // target is 14 down and 14 forward, a slant of 45 degrees.
        cam->transform().setPosition({0, 14, -10});
        cam->transform().LookAt({0, 0, 4});
        cam->AddComponent<rt::Camera>();
        // Hooked up before a test can call Open, so the RunGame posted during opening is counted.
        EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&HudTest::OnRun>(this));
        EventManager::GameOn(GameStatType::PauseGame, EventDele::Of<&HudTest::OnPause>(this));
    }
    // The player and `n` opponents on the roster, as the map registers them.
    void Spawn(int n) {
        RoleManager* rm = RoleManager::Instance();
        // The player is registered first, and Id(0) relies on that order.
        rm->SetMMainRoleId(rm->SetBirthRoleIdAndData(rt::CreateObject("p"), 0, "我", RoleKingType::Kalto, "skin",
                                                      "headIcon_0", true)
                               ->_id);
        // For i = 0 this gives the name ending in 0, headIcon_1 and the fighter that tests reach
        // as Id(1).
        for (int i = 0; i < n; ++i)
            rm->SetBirthRoleIdAndData(rt::CreateObject("ai"), 1, "对手" + std::to_string(i), RoleKingType::Tevrin,
                                      "skin", "headIcon_" + std::to_string(i + 1), false);
    }
    UIGameInView* Open() {
        m->ShowViewUI(UIViewType::UIGameInView, nullptr);
        hud = dynamic_cast<UIGameInView*>(m->mCurView.Get());
        // An ASSERT cannot be used in a function that returns a value, so on failure the test goes
        // on with a null page.
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    static std::string Id(int i) { return "BRAX_ZSQ_" + std::to_string(i); }
    // Index 0 is the player. The id and flags stay set afterwards, so later raises are for this
    // fighter.
    void SetBar(int i, bool dead = false) {
        o.mRoleID = Id(i);
        o.mIsMainRole = i == 0;
        o.mRoleIsDie = dead;
        o.Raise(GameEventType::GameIn_SetBar);
    }
    // A missing child, or one that is not an image, gives −1, which no expected fill equals. The
    // bar itself must not be null.
    float Fill(rt::ui::Panel* bar, const char* child) {
        auto* img = dynamic_cast<rt::ui::Image*>(bar->GetChild(child));
        return img ? img->fillAmount() : -1.0f;
    }
    // Unlike Fill, this accepts a null panel, so the result of BarOf can be passed directly and a
    // missing bar shows up as a failed comparison.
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
    // Both start from 0 in each test, as the framework makes a new fixture object for every one.
    int runs = 0, pauses = 0;
};

}  // namespace hud_test
