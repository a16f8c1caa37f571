#pragma once
// The lottery wheel: eight prizes at 45° steps, a draw paid with the price of
// the remote setting "LotteryMoney" or by a rewarded video (a daily count),
// the backend's prize spun under the pointer, then claimed with a second call
// and shown in the reward dialog. The light ring turns while the view is open.

#include "net/CallResult.h"
#include "ui/UIViewBase.h"

#include <string>

// The wheel's target angle for a prize 1..8: three turns and 315°, plus 45°
// a prize, so prize n rests at 45° × (n − 1) mod 360.
int LotteryTargetAngle(int lotteryId);
// The daily video allowance from the configuration's "global" text: an object's
// "lottery_video_times", or the first array element's that has one; else 3.
int LotteryVideoAllowance(const std::string& globalText);
// Videos used today from the snapshot's user_video "detail" text ("lottry").
int LotteryVideosUsed(const std::string& detailText);

class UILotteryView : public UIViewBase {
public:
    static UILotteryView* getMe() { return sMe; }

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void OnDestroy() override;
    void OnUpdate() override;

    void InitViewFun();
    void CloseBtnFun();
    void AdBtnFun();
    void ShowRewardVideoAdCallBack(const std::string& text) override;
    void MoneyBtnFun();
    void NET_LotteryFun(const std::string& consume_entities);
    void BtnShowFun(bool show);
    void SetVideoNum();

    // Answers of the two calls (public for the tests that feed them).
    void OnDrawAnswer(const CallResult& answer);
    void OnDrawFailed(const CallResult& answer);
    void NET_fission_drop();

    std::string LotteryMoney;
    int lottery_id = 0;
    int lotteryRotateNum = 0;
    int lotteryRotateNumImg = 0;
    int LC_lotteryRotateImg_R = 0;
    bool mSpinning = false;
    // From the draw call until the prize is claimed (or either fails): one draw at a time.
    bool mDrawing = false;
    float mRingTimer = 0.0f;

    rt::Ref<rt::ui::Panel> mLotteryCenter;
    rt::Ref<rt::ui::Widget> mLotteryRotate;
    rt::Ref<rt::ui::Widget> mLotteryRotateImg;
    rt::Ref<rt::ui::Panel> mAdBtn;
    rt::Ref<rt::ui::Panel> mMoneyBtn;
    rt::Ref<rt::ui::Widget> mCloseBtn;
    rt::Ref<rt::ui::Widget> mLotteryText;

private:
    static UILotteryView* sMe;
    bool mOpen = false;
};
