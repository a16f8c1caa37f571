// The battle page: opening and hiding, the event table, the top bar, pause and
// the end-of-match wait.

#include "ui/UIGameInView.h"

#include "battle/RoleManager.h"
#include "net/NetAccount.h"
#include "platform/core/Routine.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/UIGuideView.h"
#include "ui/UIManager.h"


namespace {

// The display events the page listens to, with their handlers.
struct DisplayHandler {
    GameEventType type;
    EventDele dele;
};

// Shared by AddEvent and RemoveEvent, so what is registered and what is removed cannot drift
// apart. A new display event needs only a line here.
std::vector<DisplayHandler> DisplayHandlers(UIGameInView* v) {
    return {
        {GameEventType::GameIn_touch, EventDele::Of<&UIGameInView::GameIn_touch>(v)},
        {GameEventType::GameIn_SetBar, EventDele::Of<&UIGameInView::GameIn_SetBarFun>(v)},
        {GameEventType::GameIn_HP, EventDele::Of<&UIGameInView::GameIn_HPFun>(v)},
        {GameEventType::GameIn_HPMove, EventDele::Of<&UIGameInView::GameIn_HPMoveFun>(v)},
        {GameEventType::GameIn_ChargeBar, EventDele::Of<&UIGameInView::GameIn_ChargeBarFun>(v)},
        {GameEventType::GameIn_LevelExp, EventDele::Of<&UIGameInView::GameIn_LevelExpFun>(v)},
        {GameEventType::GameIn_Roguelike, EventDele::Of<&UIGameInView::GameIn_Roguelike>(v)},
        {GameEventType::GameIn_SkillRole, EventDele::Of<&UIGameInView::GameIn_SkillRole>(v)},
        {GameEventType::GameIn_SkillRoleNumber, EventDele::Of<&UIGameInView::GameIn_SkillRoleNumber>(v)},
        {GameEventType::GameIn_ShowRoleNumber, EventDele::Of<&UIGameInView::GameIn_ShowRoleNumber>(v)},
        {GameEventType::GameIn_PropsTiShi, EventDele::Of<&UIGameInView::GameIn_PropsTiShi>(v)},
        {GameEventType::GameIn_PropsBeHit, EventDele::Of<&UIGameInView::GameIn_PropsBeHit>(v)},
        {GameEventType::GameIn_Squeeze, EventDele::Of<&UIGameInView::GameIn_Squeeze>(v)},
    };
}

// The match-flow counterpart of DisplayHandler, keyed by game state instead of display event.
struct FlowHandler {
    GameStatType type;
    EventDele dele;
};

std::vector<FlowHandler> FlowHandlers(UIGameInView* v) {
    return {
        {GameStatType::EndGame, EventDele::Of<&UIGameInView::EndGameFun>(v)},
        {GameStatType::EndGame_Ok, EventDele::Of<&UIGameInView::EndGame_OkFun>(v)},
        {GameStatType::ResultGame, EventDele::Of<&UIGameInView::ResultGameFun>(v)},
        {GameStatType::AfreshGame, EventDele::Of<&UIGameInView::AfreshGameFun>(v)},
    };
}

}  // namespace

// InitView runs on every open, so it has to reset whatever an earlier match left in the lists it
// fills.
void UIGameInView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitView();
}

// A hidden page stops listening, so the match's events no longer reach its widgets.
void UIGameInView::OnHide(const UIViewClass* viewClass) {
    UIViewBase::OnHide(viewClass);
    RemoveEvent();
}

// Covers a view destroyed without being hidden first: the delegates are bound to this object and
// must not outlive it. After OnHide the call does nothing.
void UIGameInView::OnDestroy() { RemoveEvent(); }

// Looks up the children, hides what events will show, measures the joystick, builds the icon URLs,
// and only then registers the handlers and starts the match. Keep that order, because the first
// events already use all of it.
void UIGameInView::InitView() {
    rt::ui::Panel* root = MUIPlane();
    if (!root) return;
    mTouchBg = GetGcomp<rt::ui::Panel>(root, "TouchBg");
    mTouchBgImg = GetGcomp(mTouchBg.Get(), "TouchBg");
    mTouchCenter = GetGcomp(mTouchBg.Get(), "TouchCenter");
    mMainRoleBar = GetGcomp<rt::ui::Panel>(root, "MainRoleBar");
    mGCompList.clear();
    mGCompPaceList.clear();
    // Runs from 10 down to 0, and GameIn_SetBarFun takes from the front, so OtherRoleBar_10 is
    // handed out first. A child the package lacks never enters the free lists.
    for (int i = kOtherBars - 1; i >= 0; --i) {
        mOtherRoleBar[i] = GetGcomp<rt::ui::Panel>(root, "OtherRoleBar_" + std::to_string(i));
        mOtherRolePace[i] = GetGcomp(root, "OtherRolePace_" + std::to_string(i));
        if (mOtherRoleBar[i]) mGCompList.push_back(mOtherRoleBar[i]);
        if (mOtherRolePace[i]) mGCompPaceList.push_back(mOtherRolePace[i]);
    }
    mRoguelikeView = GetGcomp<rt::ui::Panel>(root, "RoguelikeView");
    for (int i = 0; i < 3; ++i) mRoguelikeBtn[i] = GetGcomp(mRoguelikeView.Get(), "btn_" + std::to_string(i));
    mGameInTop = GetGcomp<rt::ui::Panel>(root, "GameInTop");
    mPauseBtn = GetGcomp(mGameInTop.Get(), "pauseBtn");
    mKillText = GetGcomp(mGameInTop.Get(), "KillText");
    mResidueText = GetGcomp(mGameInTop.Get(), "ResidueText");
    mGameInClock = GetGcomp<rt::ui::Panel>(root, "GameInClock");
    mClockCaption = GetGcomp(mGameInClock.Get(), "caption");
    mClockText = GetGcomp(mGameInClock.Get(), "time");
    PrepareClock();
    mGameInRight = GetGcomp<rt::ui::Panel>(root, "GameInRight");
    mRoleIcon = GetGcomp(mGameInRight.Get(), "RoleIcon");
    mRoleName = GetGcomp(mGameInRight.Get(), "RoleName");
    mOtherRoleIcon = GetGcomp(mGameInRight.Get(), "OtherRoleIcon");
    mOtherRoleName = GetGcomp(mGameInRight.Get(), "OtherRoleName");
    mGameInCenter = GetGcomp<rt::ui::Panel>(root, "GameInCenter");
    mCenterIcon = GetGcomp(mGameInCenter.Get(), "icon");
    // The banner's words under the icon are the package's extra; no line when it has none.
    mCenterTitle = mGameInCenter ? mGameInCenter->GetChild("title") : nullptr;
    mRoguelike_open = GetTransition(root, "Roguelike_open");
    mRoguelike_close = GetTransition(root, "Roguelike_close");
    mGameInRight_open = GetTransition(root, "GameInRight_open");
    mGameInRight_close = GetTransition(root, "GameInRight_close");
    mGameInCenter_open = GetTransition(root, "GameInCenter_open");
    mGameInCenter_close = GetTransition(root, "GameInCenter_close");

    for (rt::ui::Widget* w : {static_cast<rt::ui::Widget*>(mMainRoleBar.Get()), static_cast<rt::ui::Widget*>(mRoguelikeView.Get()),
                              static_cast<rt::ui::Widget*>(mTouchBg.Get()), static_cast<rt::ui::Widget*>(mGameInRight.Get()),
                              static_cast<rt::ui::Widget*>(mGameInCenter.Get())}) {
        // These stay hidden until an event calls for them: BindBar shows a fighter's bar,
        // GameIn_touch the joystick.
        if (w) w->setVisible(false);
    }
    for (auto& b : mGCompList)
        if (b) b->setVisible(false);
    for (auto& a : mGCompPaceList)
        if (a) a->setVisible(false);

    if (mTouchBgImg && mTouchCenter) {
        // Half the knob's free travel. With a background 200 wide and a knob 80 wide this is 60,
        // and GameIn_touch places the knob at (x + 1) * 60: 0 at full left, 60 at rest, 120 at
        // full right.
        mTouchParentHight = (mTouchBgImg->height() - mTouchCenter->height()) * 0.5f;
        mTouchParentWight = (mTouchBgImg->width() - mTouchCenter->width()) * 0.5f;
    }
    // In the root's units, not pixels: GameIn_touch keeps the joystick inside this size, and the
    // edge arrows point away from its centre.
    mSceneSize = root->size();
    mRootCenterPont = mSceneSize * 0.5f;

    // Icon numbers start at 1 and the array at 0, so KillIcon_3 is stored at index 2.
    for (int n = 1; n <= 6; ++n) mKillIconURL[n - 1] = GetItemURL("skin", "KillIcon_" + std::to_string(n));
    // Here the index is the enum value itself; slot 0 stays empty.
    for (int t = 1; t < static_cast<int>(RoguelikeType::Type_End); ++t)
        mRoguelikeIconURL[t] = GetItemURL("skin", "RoguelikeType_" + std::to_string(t));
    // A new match may give an earlier match's ids to other fighters.
    mHeadIconURL.clear();
    mBarPlace.clear();

    // Must come before RunGame is posted, or the fighters' first events would find no handler and
    // their bars would not be bound.
    AddEvent();
    // The fighters answer at once with their first bar, health and charge events.
    EventManager::GameRun(GameStatType::RunGame);
    if (rt::ui::Widget* b = mPauseBtn.Get()) b->onClick.Set([this] { GIT_pauseBtnFun(); });
    // The handler ignores its argument, so null will do; it sets the kills to 0 and the remaining
    // count to the roster's size.
    GameIn_ShowRoleNumber(nullptr);
    UIGuideView::OpenIfArmed();
}

// The flag keeps a second open without a hide between from registering every handler twice.
void UIGameInView::AddEvent() {
    if (mEventsOn) return;
    mEventsOn = true;
    for (const auto& h : DisplayHandlers(this)) EventManager::GameEventOn(h.type, this, h.dele);
    for (const auto& h : FlowHandlers(this)) EventManager::GameOn(h.type, h.dele);
}

void UIGameInView::RemoveEvent() {
    if (!mEventsOn) return;
    mEventsOn = false;
    // The delegates are made anew from the same methods and the same object, so they name the ones
    // AddEvent registered.
    for (const auto& h : DisplayHandlers(this)) EventManager::GameEventOff(h.type, this, h.dele);
    for (const auto& h : FlowHandlers(this)) EventManager::GameOff(h.type, h.dele);
}

// ---- top bar ------------------------------------------------------------------------

void UIGameInView::GameIn_ShowRoleNumber(EventArg) {
    if (rt::ui::Widget* t = mKillText.Get()) t->setText("0");
    if (rt::ui::Widget* t = mResidueText.Get())
        t->setText(std::to_string(RoleManager::Instance()->MBirthRoleIdAndDataList().size()));
}

// Any fighter's kill updates the remaining count, but only the player's own updates the kill text
// and queues a banner. With 7 left and 3 kills, the player's event shows both numbers and queues
// 3; an opponent's shows only the 7.
void UIGameInView::GameIn_SkillRoleNumber(EventArg arg) {
    const SurvivorsEvent* o = arg.As<SurvivorsEvent>();
    if (!o) return;
    if (rt::ui::Widget* t = mResidueText.Get()) t->setText(std::to_string(o->mResidueRoleNumber));
    if (!o->mIsMainRole) return;
    if (rt::ui::Widget* t = mKillText.Get()) t->setText(std::to_string(o->mKillRoleNumber));
    SkillRoleNumberList.push_back(o->mKillRoleNumber);
    ShowKillBanner();
}

void UIGameInView::GIT_pauseBtnFun() {
    EventManager::GameRun(GameStatType::PauseGame);
    UIManager::Instance()->OpenPopView(UIViewType::UIPauseView);
}

// Returns true when the key was used to pause, false when the page leaves it alone.
bool UIGameInView::OnBackKey() {
    rt::ui::Widget* b = mPauseBtn.Get();
    if (!b || !b->visible() || !b->touchable()) return false;
    // Running, continued after a pause and revived all count as in play. Any other state, a paused
    // match included, falls to the default, so the pause dialog is not opened twice.
    switch (EventManager::CurGameStat()) {
        case GameStatType::RunGame:
        case GameStatType::ContinueGame:
        case GameStatType::AfreshGame: GIT_pauseBtnFun(); return true;
        default: return false;
    }
}

// ---- end of match ---------------------------------------------------------------------

float UIGameInView::GameEndTime() {
    // Read from the current account each time a match ends, not kept from when the page opened.
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    return static_cast<float>(RequiredTunable(tunables::Key::gameEndTime, t.gameEndTime));
}

void UIGameInView::EndGameFun(EventArg) {
    if (rt::ui::Widget* w = mTouchBg.Get()) w->setVisible(false);
    // The fail dialog must not open over cards the player can no longer use.
    PutRoguelikeAway();
    // The joystick and the cards are put away on every EndGame, but a repeat during the wait
    // neither restarts it nor opens a second result.
    if (mEndWaiting) return;
    mEndWaiting = true;
    // The flag is set before the routine starts because EndWait is what clears it.
    StartRoutine(EndWait(GameEndTime()));
}

rt::Routine UIGameInView::EndWait(float seconds) {
    co_await rt::WaitSeconds(seconds);
    // Cleared before the result opens, so a player who is revived and falls again gets a new wait.
    mEndWaiting = false;
    UIManager* m = UIManager::Instance();
    RoleManager* rm = RoleManager::Instance();
    // There may be no main role data by now; the log then counts 0 kills.
    auto me = rm->GetMainRoleData();
    rt::LogInfo(rt::Cat("对局结束-->>>", rm->Match().isWin ? "胜利" : "失败", " 击杀-->>>", me ? me->_roleSkillNumber : 0,
                        " 存活-->>>", rm->MBirthRoleIdAndDataList().size()));
    // The outcome is read after the wait, so a change during it still counts. A win moves on to
    // the result page, while a loss opens a dialog over this one, which a revival can return to.
    if (rm->Match().isWin) {
        m->ShowViewUI(UIViewType::UIResultView, nullptr);
    } else {
        m->OpenPopView(UIViewType::UIResultFailView);
    }
}

// Nothing to do here, but FlowHandlers binds it by name.
void UIGameInView::EndGame_OkFun(EventArg) {}

void UIGameInView::AfreshGameFun(EventArg) { ShowPutAwayRoguelike(); }

void UIGameInView::ResultGameFun(EventArg) {}
