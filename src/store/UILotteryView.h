#pragma once
// The lottery wheel: eight prizes at 45° steps, a draw paid with the price of
// the remote setting "LotteryMoney" or by a rewarded video (a daily count),
// the backend's prize spun under the pointer, then claimed with a second call
// and shown in the reward dialog. The light ring turns while the view is open.
//
// A drawn prize always reaches the player: closing the view mid-spin (or
// before the draw's answer) claims it at once; a prize the backend still
// holds (the game died mid-spin) is claimed when the view next opens (the
// account's user_lottery "prize"). The backend refuses another draw while a
// prize waits. A free draw with no videos left says so before any video.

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
// The prize the backend holds unclaimed for the account (1..8), or 0.
int LotteryPrizeWaiting();
// Claims prize `lotteryId` whatever becomes of the view: the reward dialog
// shows it; the view, when still open, gets its buttons back.
void ClaimLotteryPrize(int lotteryId);

class UILotteryView : public UIViewBase {
public:
    static UILotteryView* getMe() { return sMe; }

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void OnDestroy() override;
    void OnUpdate() override;

    void InitViewFun();
    void CloseBtnFun();
    // The back key: the close button, when it is there to press (a spin cut
    // short is claimed, as the button does).
    bool OnBackKey() override;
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
    // Today's videos left (the "LotteryText" figures).
    int VideosLeft() const;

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
    friend void ClaimLotteryPrize(int lotteryId);
    void OnClaimEnded();
    static UILotteryView* sMe;
    static bool sClaiming;  // a claim is on its way (it outlives the view)
    bool mOpen = false;
};
