#pragma once
// The guided first fight, a dialog over the battle page on an account's
// first match (ui/Guide.h says when): a card under the top bar walks the
// player through the controls while the opponents stand still —
//   walk     drag anywhere: the hero walks that way (about a second of walking)
//   charge   hold: the charge fills three levels, each firing its own skill
//            (the three skills' icons, lit as the charge reaches them);
//            release at level one or more fires it
//   upgrade  the guide gives a level: pick one of the upgrade cards
//   fight    a last word, then the opponents move and the guide closes
// The skip button ends it at any step. Played through or skipped, it is not
// shown again (MarkDone); the match ending closes it too. Leaving the match
// (home from the pause dialog) closes it unseen: the next match plays it. Nothing in it takes
// a touch but the skip button, so it never stands between the player and
// the fight.

#include "frame/EventManager.h"
#include "ui/UIViewBase.h"

#include <array>

class UIGuideView : public UIViewBase {
public:
    enum class Step { Walk, Charge, Upgrade, Fight, Done };

    // Opens the guide over the battle page when the lobby armed it.
    static void OpenIfArmed();

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void OnUpdate() override;
    void OnDestroy() override;
    void ShowTexts() override;

    Step MStep() const { return mStep; }
    // Ends the guide (the skip button; the match's end): opponents let go,
    // remembered as seen, the dialog closed.
    void Finish();
    // The back key: skips the guide, as the skip button does.
    bool OnBackKey() override {
        Finish();
        return true;
    }

    // Walking this long (game seconds, finger down and dragged) ends the first step.
    static constexpr float kWalkSeconds = 1.0f;
    // The card's height with the three levels and without them.
    static constexpr float kCardTall = 160.0f, kCardShort = 112.0f;
    // How long the last word stays.
    static constexpr float kFightSeconds = 2.5f;

private:
    void GameIn_touch(EventArg arg);
    void GameIn_ChargeBarFun(EventArg arg);
    void EndGameFun(EventArg arg);
    // Closes the guide; `seen` remembers it (played through, skipped, the
    // match over), otherwise the next match plays it again.
    void Close(bool seen);
    void Enter(Step s);
    std::string StepText() const;
    void ShowLevels(float charge);
    void HoldOpponents(bool hold);
    bool UpgradeOpen() const;

    Step mStep = Step::Walk;
    bool mEventsOn = false;
    bool mHolding = false;
    float mWalked = 0;      // seconds walked in the walk step
    float mCharge = 0;      // the hero's charge as last announced
    float mBestCharge = 0;  // the highest since the finger went down
    bool mFreshPress = false;  // the finger went down (again) since the charge step began
    bool mUpgradeSeen = false;
    float mFightLeft = 0;
    rt::Ref<UIViewBase> mPage;
    rt::Ref<rt::ui::Panel> mCard;
    rt::Ref<rt::ui::Widget> mStepText, mText, mSkipBtn;
    std::array<rt::Ref<rt::ui::Panel>, 3> mLevels;
};
