#pragma once
// The fail dialog over the battle page after a loss: a rewarded video revives
// the player (the match goes on under the same page); otherwise a countdown
// ("FailCountDown" seconds) leads on to the result page.

#include "ui/UIViewBase.h"

class UIResultFailView : public UIViewBase {
public:
    // "FailCountDown" when the app settings lack it or it is malformed.
    static constexpr int kDefaultFailCountDown = tunables::kDefault_failCountDown;
    static constexpr float kTick = 0.1f;

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void AdBtnFun();
    void NormalBtnFun();
    // The back key: on to the result page as the plain button does; while a
    // revival video is on its way it waits, so the revival is not thrown away.
    bool OnBackKey() override;
    void ShowRewardVideoAdCallBack(const std::string& text) override;
    // "FailCountDown" in seconds (logged default when absent or malformed).
    static float FailCountDown();

    float mTime = 5.0f;
    float mTimeTing = 5.0f;
    // While a video plays the countdown holds, so the answer finds the dialog.
    bool mAdPlaying = false;

    rt::Ref<rt::ui::Panel> mResultFailCenter;
    rt::Ref<rt::ui::Widget> mTimeImg, mTimeText, mAdBtn, mNormalBtn;

private:
    void ShowTime();
    rt::Routine CountDown();
    bool mClosed = false;
};
