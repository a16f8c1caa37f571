#pragma once
// The result page: reports the match to the backend, then shows the placing,
// the player's statistics, the rank badge and the coin reward, collected
// plain or doubled by a rewarded video through the backend, then the lobby.

#include "battle/BirthRoleData.h"
#include "net/CallResult.h"
#include "ui/UIViewBase.h"

#include <memory>
#include <string>

class UIResultView : public UIViewBase {
public:
    static rt::Ref<UIResultView> _instance;
    static UIResultView* getMe() { return _instance.Get(); }

    // The placing as the page writes it: "第" + one numeral per digit + "名".
    static std::string PlacingText(int fighters);

    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitView();
    void NET_game_end();
    void NET_game_endCompletecb(const CallResult& answer);
    void NET_game_endErrorcb(const CallResult& answer);
    // Fills the page from the roster and the account (after the game-end answer, either way).
    void SetView();
    void NormalBtnFun();
    // The back key collects as the plain button does, once the page is filled.
    bool OnBackKey() override;
    void AdBtnFun();
    void ShowRewardVideoAdCallBack(const std::string& text) override;
    void NET_fission_vd(int coins, const std::string& channel);
    void NET_fission_vdCompletecb(const CallResult& answer);
    void NET_fission_vdErrorcb(const CallResult& answer);

    std::shared_ptr<BirthRoleData> mBirthRoleData;
    int RewardMoney = 0;
    bool mFilled = false;
    // A collect call is on its way: further presses wait for its answer.
    bool mCollecting = false;

    rt::Ref<rt::ui::Panel> mResultTop, mResultTopCenter, mResultCenter, mResultCenterBottom;
    rt::Ref<rt::ui::Widget> mMingCiText, mKillText, mAtkText, mBeHitText, mTimeText, mIcon, mIconText, mMoneyText;
    rt::Ref<rt::ui::Widget> mAdBtn, mNormalBtn;
    rt::ui::Controller* mC_state = nullptr;

private:
    void ShowPanels(bool on);
};
