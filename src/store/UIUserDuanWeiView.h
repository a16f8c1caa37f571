#pragma once
// The rank reward dialog after a match that reached a new level: the level's
// tier and its reward, collected plainly by closing, or doubled by a rewarded
// video (the level reward, then the backend's doubling of it).
//
// Levels are paid in order, one dialog page each: the dialog shows the
// lowest level reached whose reward is unpaid (a match may climb several),
// and after each claim the next one until none is left, then it closes.
//
// The claim names the level shown; the backend refuses one not reached or
// already paid, and that refusal is shown and closes the dialog (there is
// nothing left to collect). When no answer came the dialog stays with
// "网络异常,请重试" so either button can be pressed again: a paid level is then
// refused as paid, and a doubling whose answer was lost is still collected by
// the video path, never twice.

#include "ui/UIViewBase.h"

#include <string>

// The dialog's "c_state" page for a level record id: (id mod 5) + 1.
int DuanWeiPage(int levelId);
// The level whose reward comes next: the one above "level_rewarded", at most
// the account's level (that level itself when every reward is paid).
int NextUnpaidLevel(int level, int levelRewarded);

class UIUserDuanWeiView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void CloseBtnFun();
    // The back key claims plainly, as the collect button does.
    bool OnBackKey() override;
    void AdBtnFun();
    void ShowRewardVideoAdCallBack(const std::string& text) override;

    void NET_fission_levelreward(bool doubled);
    void NET_fission_vd(const std::string& rewardEntry);
    // After a level is paid: the next unpaid one, or close.
    void Collected();
    void Close();

    std::string reward_entities;
    int mLevel = 0;      // the level record shown (and claimed)
    bool mBusy = false;  // a claim is on its way; presses wait for it
    rt::Ref<rt::ui::Panel> mCenter;
};
