#include "ui/UIResultView.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "data/ConfigTexts.h"
#include "frame/TextManager.h"
#include "net/KeptCalls.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widgets.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

rt::Ref<UIResultView> UIResultView::_instance;

namespace {
// Reads leading digits only: "12a" gives 12, while empty, non-numeric or overflowing text gives 0.
int ToInt(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
}  // namespace

std::string UIResultView::PlacingText(int fighters) {
    return Tr("result.placing", {lobby::Numeral(fighters)});
}

void UIResultView::OnOpen(const UIViewClass* viewClass) {
    _instance = this;
    UIViewBase::OnOpen(viewClass);
    InitView();
}

void UIResultView::OnHide(const UIViewClass* viewClass) {
    UIViewBase::OnHide(viewClass);
    // Cleared only while it still points here, so hiding an old page does not unregister a newer
    // one.
    if (_instance.Get() == this) _instance.Reset();
}

void UIResultView::InitView() {
    rt::ui::Panel* root = MUIPlane();
    mResultTop = GetGcomp<rt::ui::Panel>(root, "ResultTop");
    mMingCiText = GetGcomp(mResultTop.Get(), "MingCiText");
    mResultTopCenter = GetGcomp<rt::ui::Panel>(root, "ResultTopCenter");
    mKillText = GetGcomp(mResultTopCenter.Get(), "killText");
    mAtkText = GetGcomp(mResultTopCenter.Get(), "AtkText");
    mBeHitText = GetGcomp(mResultTopCenter.Get(), "BeHitText");
    mTimeText = GetGcomp(mResultTopCenter.Get(), "TimeText");
    mResultCenter = GetGcomp<rt::ui::Panel>(root, "ResultCenter");
    mIcon = GetGcomp(mResultCenter.Get(), "icon");
    mIconText = GetGcomp(mResultCenter.Get(), "iconText");
    mC_state = GetController(mResultCenter.Get(), "c_state");
    mResultCenterBottom = GetGcomp<rt::ui::Panel>(root, "ResultCenterBottom");
    mMoneyText = GetGcomp(mResultCenterBottom.Get(), "moneytext");
    mAdBtn = GetGcomp(root, "AdBtn");
    mNormalBtn = GetGcomp(root, "NormalBtn");
    // Nothing is shown before SetView has the figures, and the buttons have no handlers until
    // then.
    ShowPanels(false);
    NET_game_end();
}

void UIResultView::ShowPanels(bool on) {
    // The casts give the entries one common pointer type, which a braced list needs. Widgets the
    // layout lacks are null and skipped.
    for (rt::ui::Widget* w : {static_cast<rt::ui::Widget*>(mResultTop.Get()), static_cast<rt::ui::Widget*>(mResultTopCenter.Get()),
                              static_cast<rt::ui::Widget*>(mResultCenter.Get()), static_cast<rt::ui::Widget*>(mResultCenterBottom.Get()),
                              mAdBtn.Get(), mNormalBtn.Get()}) {
        if (w) w->setVisible(on);
    }
}

// ---- the match report ----------------------------------------------------------------

void UIResultView::NET_game_end() {
    RoleManager* rm = RoleManager::Instance();
    mBirthRoleData = rm->GetMainRoleData();
    const MissionConfig& mission = rm->MMissionConfig();
    const int kills = mBirthRoleData ? mBirthRoleData->_roleSkillNumber : 0;
    const int items = mBirthRoleData ? mBirthRoleData->_get_item : 0;
    const float exp = mBirthRoleData ? mBirthRoleData->_get_exp : 0.0f;
    rt::Ref<UIResultView> self(this);
    // Kept until the backend answers it: a report the backend did not hear
    // goes again later (kept_calls), so level, experience and box still arrive.
    kept_calls::Send(
        calls::GameEnd,
        {rm->Match().playId, rm->Match().isWin ? "1" : "0", "0", std::to_string(kills), std::to_string(items),
         NetManager::FloatText(exp), mission.reward_entities, mission.drop_ids},
        [self](const CallResult& answer) {
            UIResultView* v = self.Get();
            if (!v) return;
            if (answer.ok) {
                v->NET_game_endCompletecb(answer);
            } else {
                v->NET_game_endErrorcb(answer);
            }
        });
}

void UIResultView::NET_game_endCompletecb(const CallResult& answer) {
    if (UIResultView* page = getMe()) page->SetView();
    UIManager* m = UIManager::Instance();
    if (!answer.Text("discard_box").empty()) {
        UIViewClass box;
        box.DataStr = answer.Text("discard_box");
        m->OpenPopView(UIViewType::UIBoxFullView, &box);
    }
    if (lobby::LevelRewardDue()) m->OpenPopView(UIViewType::UIUserDuanWeiView);
}

void UIResultView::NET_game_endErrorcb(const CallResult& answer) {
    rt::LogError(rt::Cat("对局结算上报失败-->>>", answer.text));
    if (UIResultView* page = getMe()) page->SetView();
}

void UIResultView::SetView() {
    mFilled = true;
    ShowPanels(true);
    RoleManager* rm = RoleManager::Instance();
    if (rt::ui::Widget* t = mMingCiText.Get()) t->setText(PlacingText(rm->PlayerPlacing()));
    if (BirthRoleData* d = mBirthRoleData.get()) {
        if (d->_endConvertTime <= 0) d->_endConvertTime = Tool::NowUnixSeconds();
        if (rt::ui::Widget* t = mKillText.Get()) t->setText(std::to_string(d->_roleSkillNumber));
        // Whole points: the totals are sums of floats, and "3951.9998" is no score to show a player.
        if (rt::ui::Widget* t = mAtkText.Get()) t->setText(std::to_string(std::llround(d->_atk_output)));
        if (rt::ui::Widget* t = mBeHitText.Get()) t->setText(std::to_string(std::llround(d->_beHit_damage)));
        // Seconds of play, not of the wall clock: a pause or a trip to the background is no survival.
        const auto survived = static_cast<long long>(std::floor(d->SurvivedPlay(rm->PlaySeconds())));
        if (rt::ui::Widget* t = mTimeText.Get()) t->setText(std::to_string(std::max(0LL, survived)));
    }
    // The rank badge of the account's level (the last level when the table has no row for it).
    if (rt::ui::Widget* icon = mIcon.Get()) icon->setIcon(GetItemURL("RankIn_1"));
    DataManager* dm = DataManager::Instance();
    const int level = ToInt(NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::level));
    std::optional<PlayerLevelConfig> rank = dm->GetPlayerLevelConfig(level);
    if (!rank) rank = dm->GetPlayerLevelConfigLast();
    if (rank) {
        if (mC_state) mC_state->setSelectedIndex(Tool::getIdIndex(rank->id, 5));
        if (rt::ui::Widget* icon = mIcon.Get()) icon->setIcon(GetItemURL(rank->rank));
        if (rt::ui::Widget* t = mIconText.Get()) t->setText(config_text::RankName(*rank));
    }
    if (rt::ui::Widget* b = mNormalBtn.Get()) b->onClick.Set([this] { NormalBtnFun(); });
    if (rt::ui::Widget* b = mAdBtn.Get()) b->onClick.Set([this] { AdBtnFun(); });
    const bool win = rm->Match().isWin;
    RewardMoney = win ? rm->MMissionConfig().win : rm->MMissionConfig().fail;
    if (rt::ui::Widget* t = mMoneyText.Get()) t->setText(std::to_string(RewardMoney));
    // The page's own headline (the package's extra).
    if (rt::ui::Widget* title = mResultTop ? mResultTop->GetChild("title") : nullptr) title->setText(win ? Tr("result.won") : Tr("result.lost"));
    SoundManager* sm = SoundManager::Instance();
    sm->StopBG();
    sm->PlaySound(win ? SoundType::mWin : SoundType::mLoss, true);
}

// ---- collecting the reward ----------------------------------------------------------------

void UIResultView::NormalBtnFun() {
    // Ignores further presses while a payout request is under way, so one reward is not asked for
    // twice.
    if (mCollecting) return;
    MapManager::Instance()->ClearMap();
    NET_fission_vd(RewardMoney, "");
}

bool UIResultView::OnBackKey() {
    if (!mFilled) return false;
    NormalBtnFun();
    return true;
}

void UIResultView::AdBtnFun() {
    if (mCollecting) return;
    // mCollecting stays unset here, since the video may be broken off and the normal button must
    // then still work.
    ShowRewardVideoAd();
}

void UIResultView::ShowRewardVideoAdCallBack(const std::string& text) {
    // Tested again because the normal button may have started a request since the video was asked
    // for.
    if (mCollecting || !RewardVideoAdWatched(text)) return;
    MapManager::Instance()->ClearMap();
    // A base reward of 50 is collected as 100, with the channel marking it as earned by video.
    NET_fission_vd(2 * RewardMoney, "video");
}

void UIResultView::NET_fission_vd(int coins, const std::string& channel) {
    mCollecting = true;
    // A report still kept from an outage goes before the collect.
    kept_calls::ResendKept();
    rt::Ref<UIResultView> self(this);
    kept_calls::Send(calls::FissionVideo, {"1000", std::to_string(coins), channel}, [self](const CallResult& answer) {
        UIResultView* v = self.Get();
        if (!v) return;
        if (answer.ok) {
            v->NET_fission_vdCompletecb(answer);
        } else {
            v->NET_fission_vdErrorcb(answer);
        }
    });
}

void UIResultView::NET_fission_vdCompletecb(const CallResult&) {
    mCollecting = false;
    rt::LogInfo(rt::Cat("领取奖励成功-->>>金币 ", NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::money)));
    UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr);
}

void UIResultView::NET_fission_vdErrorcb(const CallResult& answer) {
    mCollecting = false;
    UIManager* m = UIManager::Instance();
    if (answer.Answered()) {
        // The backend refused (most often: this reward was already collected, its
        // answer lost on the way). Its ledger is final, so pressing again cannot
        // help: say why and leave for the lobby.
        rt::LogWarn(rt::Cat("领取奖励被拒绝-->>>", answer.code, " ", answer.message));
        lobby::ToastFailure(answer, lobby::NoAnswerToast());
        m->ShowViewUI(UIViewType::UIMainView, nullptr);
        return;
    }
    // No answer: the collect is kept and goes again when the backend is back;
    // the page does not hold the player.
    m->ShowText(Tr("toast.reward_later"));
    m->ShowViewUI(UIViewType::UIMainView, nullptr);
}
