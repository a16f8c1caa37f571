#pragma once
// The battle page: everything drawn over the arena during a match. Fighters
// and the roster report through the display events, each with its own record
// (frame/DisplayEvents.h); the HUD keeps no game state of its own beyond what it shows, and starts the
// match by posting RunGame once its handlers are registered.
//
// One class, spread over files by concern:
//   UIGameInView.cpp        opening and hiding, the event table, the top bar,
//                           pause, the end-of-match wait
//   UIGameInView_Bars.cpp   status bars over the fighters, edge arrows, the
//                           joystick, charge segments, levels, pickup hints,
//                           damage texts
//   UIGameInView_Feed.cpp   the roguelike choice, the kill feed and the
//                           kill-streak banner
//   UIGameInView_Clock.cpp  the match clock: time to the squeeze, then to
//                           the safe area's end

#include "schema/ConfigRecords.h"
#include "data/GameEnums.h"
#include "frame/DisplayEvents.h"
#include "frame/EventManager.h"
#include "platform/core/RingQueue.h"
#include "ui/UIViewBase.h"

#include <glm/vec2.hpp>

#include <map>
#include <string>
#include <vector>

namespace rt::ui {
class Image;
class Transition;
}  // namespace rt::ui

class UIGameInView : public UIViewBase {
public:
    static constexpr int kOtherBars = 11;
    // The edge band: an arrow shows when its opponent is this close to the edge or beyond.
    static constexpr float kEdge = 20.0f;
    // Bars sit this far above a fighter's feet.
    static constexpr float kBarLift = 3.5f;
    // Damage numbers of one fighter: the one showing and those waiting.
    static constexpr std::size_t kDamageNumbersQueued = 3;
    // Root units kept between two fighters' labels.
    static constexpr float kLabelGap = 2.0f;
    // The joystick keeps this far from the screen edges (mScenSizeScale).
    static constexpr float kTouchMargin = 50.0f;
    // "GameEndTime" when the app settings lack it.
    static constexpr int kDefaultGameEndTime = tunables::kDefault_gameEndTime;

    // ---- UIGameInView.cpp ----
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void OnDestroy() override;
    // After every fighter has placed its bar this frame: the bars laid out.
    void OnLateUpdate() override;
    void InitView();
    void AddEvent();
    void RemoveEvent();
    void GIT_pauseBtnFun();
    // The back key (a phone's back button) pauses a match in play, as the
    // pause button does; nothing while the button is hidden or once the
    // match is over.
    bool OnBackKey() override;
    void GameIn_ShowRoleNumber(EventArg arg);
    void GameIn_SkillRoleNumber(EventArg arg);
    void EndGameFun(EventArg arg);
    void EndGame_OkFun(EventArg arg);
    void ResultGameFun(EventArg arg);
    // A revival: the choices put away at the end come back.
    void AfreshGameFun(EventArg arg);
    // Seconds the end-of-match wait lasts ("GameEndTime"; logged default when absent).
    static float GameEndTime();

    // ---- UIGameInView_Bars.cpp ----
    void GameIn_touch(EventArg arg);
    void GameIn_SetBarFun(EventArg arg);
    void GameIn_HPFun(EventArg arg);
    void GameIn_HPMoveFun(EventArg arg);
    void GameIn_ChargeBarFun(EventArg arg);
    void GameIn_LevelExpFun(EventArg arg);
    void GameIn_PropsTiShi(EventArg arg);
    void GameIn_PropsBeHit(EventArg arg);
    void SetChargeBarFun(const std::string& id, rt::ui::Panel* bar, float charge, bool isMainRole);
    // The player's charging cue beside its bar (UIGameInView_ChargeCue.cpp).
    void ShowChargeCue(rt::ui::Panel* bar, const std::string& id, float charge);
    // Shows the arrow exactly when (x, y) lies in the edge band or beyond, clamped into the screen.
    bool LimitPos(rt::ui::Widget* arrow, float x, float y);
    // The bar of a fighter, or nullptr.
    rt::ui::Panel* BarOf(const std::string& id) const;
    // Moves the shown bars apart so that no two labels overlap
    // (ui/LabelLayout.h): the player's keeps its place over its hero, the
    // others move up past it and each other, lowest on screen first.
    void LayOutBars();
    // The box a bar's label covers (the bar and its name) at position `xy`, in the root's units.
    static rt::Rect LabelBox(const rt::ui::Panel& bar, glm::vec2 xy);

    // ---- UIGameInView_Feed.cpp ----
    void GameIn_Roguelike(EventArg arg);
    void ShowRoguelike();
    void RoguelikeBtnFun(rt::ui::Widget* btn);
    void GameIn_SkillRole(EventArg arg);
    void ShowSkillRole();
    void ShowKillBanner();
    // The end of the match (the player out, or the winner): the upgrade cards
    // close at once, an offer not taken waits in RoguelikeList.
    void PutRoguelikeAway();
    // Shows the first waiting choice unless one is showing.
    void ShowPutAwayRoguelike();
    // The banner's words for a kill count (1-6).
    static const char* KillStreakName(int count);

    // ---- UIGameInView_Clock.cpp ----
    void GameIn_Squeeze(EventArg arg);
    // "m:ss" for whole seconds (negative as 0).
    static std::string ClockText(int seconds);
    // The caption over the clock's time, in the current language.
    static std::string ClockCaption(const SqueezeEvent& clock);
    // Makes the three captions (before, during, after the squeeze) for this match.
    void PrepareClock();

    // The record of the event being handled.

    // Children.
    rt::Ref<rt::ui::Panel> mTouchBg;
    rt::Ref<rt::ui::Widget> mTouchBgImg, mTouchCenter;
    rt::Ref<rt::ui::Panel> mMainRoleBar;
    rt::Ref<rt::ui::Panel> mOtherRoleBar[kOtherBars];
    rt::Ref<rt::ui::Widget> mOtherRolePace[kOtherBars];
    rt::Ref<rt::ui::Panel> mRoguelikeView;
    rt::Ref<rt::ui::Widget> mRoguelikeBtn[3];
    rt::Ref<rt::ui::Panel> mGameInTop, mGameInRight, mGameInCenter, mGameInClock;
    rt::Ref<rt::ui::Widget> mClockCaption, mClockText;
    rt::Ref<rt::ui::Widget> mPauseBtn, mKillText, mResidueText;
    rt::Ref<rt::ui::Widget> mRoleIcon, mRoleName, mOtherRoleIcon, mOtherRoleName, mCenterIcon, mCenterTitle;
    rt::ui::Transition* mRoguelike_open = nullptr;
    rt::ui::Transition* mRoguelike_close = nullptr;
    rt::ui::Transition* mGameInRight_open = nullptr;
    rt::ui::Transition* mGameInRight_close = nullptr;
    rt::ui::Transition* mGameInCenter_open = nullptr;
    rt::ui::Transition* mGameInCenter_close = nullptr;

    // Free bars and arrows (bar 10 first, bar 0 last) and those in use.
    std::vector<rt::Ref<rt::ui::Panel>> mGCompList;
    std::vector<rt::Ref<rt::ui::Widget>> mGCompPaceList;
    std::map<std::string, rt::Ref<rt::ui::Panel>> mRoleIDbyGcompDic;
    std::map<std::string, rt::Ref<rt::ui::Widget>> mRoleIDbyGcompPaceDic;
    std::map<std::string, int> mRoleIDbyAniDic;

    float mTouchParentWight = 0, mTouchParentHight = 0;
    glm::vec2 mSceneSize{0.0f};
    float mScenSizeScale = kTouchMargin;
    glm::vec2 mRootCenterPont{0.0f};
    glm::vec2 mScreenPos{0.0f};

    // The waiting entries: ring queues keep their room, so a match's steady
    // stream of level-ups, pickups, damage numbers and kills allocates nothing.
    rt::RingQueue<int> RoguelikeList;
    rt::RingQueue<std::string> mPropsTiShiList;
    // Per fighter, oldest first.
    std::map<std::string, rt::RingQueue<float>> mPropsBeHitDic;
    struct KillEntry {
        std::string killer, victim;
    };
    rt::RingQueue<KillEntry> mSkillRoleList;
    rt::RingQueue<int> SkillRoleNumberList;

    bool mEndWaiting = false;

private:
    // The head icon of a fighter ("ui://" URL), made once per fighter: the
    // portrait of the skin it plays, else its avatar.
    const std::string& HeadIconURL(const std::string& id, const std::string& pck, const std::string& res);
    void BindBar(rt::ui::Panel* bar, const std::string& id, bool isMainRole);
    void ShowNextTiShi(rt::ui::Panel* bar);
    void ShowNextBeHit(const std::string& id);
    void FlashSegment(rt::ui::Panel* bar, int n, bool isMainRole);
    rt::Routine EndWait(float seconds);
    bool mEventsOn = false;
    // Built once when the page opens, so showing them builds no string.
    std::string mKillIconURL[6];
    std::string mRoguelikeIconURL[static_cast<int>(RoguelikeType::Type_End)];
    std::map<std::string, std::string> mHeadIconURL;
    // The damage text being shown, formatted in place.
    std::string mBeHitText;
    // The clock's captions by phase, and the phase shown (-1: none yet).
    std::string mClockCaptions[3];
    int mClockPhase = -1;
    // Where each fighter's bar sits over its fighter (before the layout moves it).
    std::map<std::string, glm::vec2> mBarPlace;
    // The layout's working lists, kept so a frame's layout allocates nothing.
    std::vector<rt::Rect> mLabelBoxes;
    std::vector<rt::ui::Panel*> mLabelBars;
    // The charging cue: whose icons are resolved, the three URLs, the level shown (-1: none).
    std::string mChargeCueHero;
    std::string mChargeCueURL[3];
    int mChargeCueLevel = -1;
};
