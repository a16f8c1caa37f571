#pragma once
// The daily sign-in dialog: seven days of reward groups, today's claimed by a
// rewarded video, the coin or diamond part doubled when the check box is
// ticked. The backend counts the signed days and refuses a second claim on
// one server day; the view only draws what the account says.

#include "net/CallResult.h"
#include "ui/UIViewBase.h"

#include <array>
#include <string>

// The week shown for a count of signed days: groups 101-107 for the first
// week, 108-114 for every later one.
struct SignWeek {
    int startId = 101;  // reward group of day 1
    int allDay = 0;     // days signed in this week
};
SignWeek SignWeekFor(int signDays);
// The state of day d (1..7): 0 not yet, 1 claimable today, 2 signed.
int SignDayState(int day, int allDay, bool signedToday);
// Local "yyyy:MM:dd" of a Unix time.
std::string SignDateText(std::int64_t unixSeconds);

class UISignView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void SetGcomp_SignCenter();
    void SetSignData();
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }
    void ChectBtnFun();
    void SignBtnFun(int day);
    void ShowRewardVideoAdCallBack(const std::string& text) override;
    void NET_client_set();

    // Sign answer: the doubling when asked for, then the day recorded.
    void OnSignAnswer(const CallResult& answer);

    int mStartId = 101;
    int mSignAllDay = 0;
    bool mSignIsOk = false;
    std::string AD_reward_item, AD_reward_num;
    bool mBusy = false;  // a claim is on its way; further presses wait for it

    rt::Ref<rt::ui::Panel> mSignCenter;
    rt::Ref<rt::ui::Widget> mCloseBtn;
    rt::Ref<rt::ui::Panel> mChectBtn;
    std::array<rt::Ref<rt::ui::Panel>, 7> mDays;

private:
    // Today on the server's calendar (AccountData::ServerNow).
    static std::string ServerToday();
};
