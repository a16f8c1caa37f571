/*
 * Shows seven sign-in days and takes the player through claiming today's reward. A press on the
 * open day leads to a reward video, then the sign request, then an optional request to double the
 * reward, and last the storing of the date, after which the days are redrawn. mBusy is held from
 * the watched video until that chain ends. mStartId, mSignAllDay and mSignIsOk decide both what is
 * drawn and which press is accepted.
 */
#include "store/UISignView.h"

#include "data/DataManager.h"
#include "frame/TextManager.h"
#include "data/Tool.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/ui/Controller.h"
#include "store/RewardDialog.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

#include <cstdio>

namespace {

AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

}  // namespace

// The first seven days use the rewards from 101, later ones those from 108 over and over: 3 signed
// days give {101, 3}, 7 give {108, 0} and 16 give {108, 2}. A negative count is taken as 0.
SignWeek SignWeekFor(int signDays) {
    if (signDays < 0) signDays = 0;
    return {signDays < 7 ? 101 : 108, signDays % 7};
}

// With 3 days signed, days 1 to 3 give 2 (signed), day 4 gives 1 (open) or 0 if today is already
// signed, and days 5 to 7 give 0.
int SignDayState(int day, int allDay, bool signedToday) {
    if (day - 1 < allDay) return 2;
    if (!signedToday && day - 1 == allDay) return 1;
    return 0;
}

// These texts are compared for equality, and one is stored under "Sign_Time", so a changed format
// would no longer match dates already stored.
std::string SignDateText(std::int64_t unixSeconds) {
    rt::LocalTime t = rt::ToLocalTime(unixSeconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d:%02d:%02d", t.year, t.month, t.day);
    return buf;
}

std::string UISignView::ServerToday() { return SignDateText(Account().ServerNow()); }

void UISignView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UISignView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mSignCenter = GetGcomp<rt::ui::Panel>(root, "SignCenter");
    rt::ui::Panel* center = mSignCenter.Get();
    mCloseBtn = GetGcomp(center, "CloseBtn");
    mChectBtn = GetGcomp<rt::ui::Panel>(center, "ChectBtn");
    for (int d = 1; d <= 7; ++d) {
        mDays[static_cast<size_t>(d - 1)] = GetGcomp<rt::ui::Panel>(center, "data_" + std::to_string(d));
        rt::ui::Panel* day = mDays[static_cast<size_t>(d - 1)].Get();
        // The day is captured by value, so each button keeps its own number after the loop moves
        // on.
        if (rt::ui::Widget* b = day ? GetGcomp(day, "btn") : nullptr) b->onClick.Set([this, d] { SignBtnFun(d); });
    }
    if (rt::ui::Widget* b = mCloseBtn.Get()) b->onClick.Set([this] { CloseBtnFun(); });
    if (rt::ui::Panel* c = mChectBtn.Get()) {
        c->setVisible(Account().Tunables().signIsCheck);
        // Page 1 is the ticked state, so doubling starts switched on. OnSignAnswer also requires
        // the button to be visible, which makes the setting above decide whether doubling happens
        // at all.
        if (rt::ui::Controller* s = GetController(c, "c_state")) s->setSelectedIndex(1);
        c->onClick.Set([this] { ChectBtnFun(); });
    }
    SetGcomp_SignCenter();
    PlaneTweenScaleZeroToOne(center);
}

void UISignView::SetGcomp_SignCenter() {
    const AccountData& a = Account();
    int days = static_cast<int>(Tool::ToNumber(a.GetSign(Account_User_SignType::sign_days), 0));
    SignWeek w = SignWeekFor(days);
    mStartId = w.startId;
    mSignAllDay = w.allDay;
    // Signed today on the server's calendar: the backend's last sign time, or
    // the day this client recorded, against the server's date. The device
    // clock plays no part, so moving it shows no second claim.
    const std::string today = ServerToday();
    long long last = Tool::ToNumber(a.GetSign(Account_User_SignType::sign_time), 0);
    // Either source is enough. The test for last > 0 keeps a missing sign time from being turned
    // into a calendar date.
    mSignIsOk = a.GetUser_Client("Sign_Time") == today || (last > 0 && SignDateText(last) == today);
    SetSignData();
}

void UISignView::SetSignData() {
    DataManager* dm = DataManager::Instance();
    for (int d = 1; d <= 7; ++d) {
        rt::ui::Panel* day = mDays[static_cast<size_t>(d - 1)].Get();
        if (!day) continue;
        if (rt::ui::Controller* s = GetController(day, "c_state")) s->setSelectedIndex(SignDayState(d, mSignAllDay, mSignIsOk));
        // Days count from 1, hence the - 1: the first week reads ids 101 to 107 and the later one
        // 108 to 114. Without a reward entry the day still shows its state, which is set before
        // this.
        std::optional<RewardsConfig> r = dm ? dm->GetRewardsConfig(mStartId + d - 1) : std::nullopt;
        if (!r) continue;
        SetReward_item(r->reward_item, GetGcomp(day, "icon"));
        if (rt::ui::Widget* w = day->GetChild("icon_1")) SetReward_item(r->reward_item, w);
        if (rt::ui::Widget* t = GetGcomp(day, "numText")) t->setText("x" + r->reward_num);
        if (rt::ui::Widget* t = day->GetChild("numText_1")) t->setText("x" + r->reward_num);
        if (rt::ui::Widget* t = GetGcomp(day, "datdText")) t->setText(Tr("sign.day", {lobby::Numeral(d)}));
    }
}

void UISignView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UISignView); }

void UISignView::ChectBtnFun() {
    rt::ui::Panel* c = mChectBtn.Get();
    rt::ui::Controller* s = c ? GetController(c, "c_state") : nullptr;
    if (s) s->setSelectedIndex(s->selectedIndex() == 1 ? 0 : 1);
}

// Uses the same SignDayState as the drawing, so the day shown as open is the one that can be
// claimed.
void UISignView::SignBtnFun(int day) {
    if (mBusy) return;
    DataManager* dm = DataManager::Instance();
    std::optional<RewardsConfig> r = dm ? dm->GetRewardsConfig(mStartId + day - 1) : std::nullopt;
    if (!r) return;
    // Only today's day can be claimed; the others say why not.
    int state = SignDayState(day, mSignAllDay, mSignIsOk);
    if (state != 1) {
        // The "not yet" text is left for a later day while today's claim is still open.
        UIManager::Instance()->ShowText(state == 2 || mSignIsOk ? Tr("toast.signed_today") : Tr("toast.sign_not_yet"));
        return;
    }
    // Kept in members for the sign request, because the video's callback receives only a text.
    AD_reward_item = r->reward_item;
    AD_reward_num = r->reward_num;
    ShowRewardVideoAd();
}

void UISignView::ShowRewardVideoAdCallBack(const std::string& text) {
    if (!RewardVideoAdWatched(text) || mBusy) return;
    // Set only after a watched video, so an abandoned one blocks nothing. On success it stays set
    // through the following requests until NET_client_set clears it.
    mBusy = true;
    rt::Ref<UISignView> self(this);
    NetManager::Instance()->Send<calls::Sign>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                UISignView* v = self.Get();
                if (!v) return;
                v->mBusy = false;
                ToastStoreFailure(answer, Tr("toast.network_failed"));
                // The backend may have counted the day already (a lost answer):
                // show what the account now says.
                v->SetGcomp_SignCenter();
                return;
            }
            if (UISignView* v = self.Get()) v->OnSignAnswer(answer);
        },
        AD_reward_item, AD_reward_num, 0);
}

void UISignView::OnSignAnswer(const CallResult& answer) {
    std::string code, amount;
    const rt::Json* rewards = answer.body ? answer.body->Value("rewards") : nullptr;
    if (rewards && rewards->is_object()) {
        // The first code with an amount wins, so at most one reward is doubled. With "1000" empty
        // and "2000" at 5, code is "2000" and amount "5"; with neither present, doubling is
        // skipped.
        for (const char* c : {"1000", "2000"}) {
            std::string v = rt::MemberText(*rewards, c);
            if (!v.empty()) {
                code = c;
                amount = v;
                break;
            }
        }
    }
    rt::ui::Panel* check = mChectBtn.Get();
    rt::ui::Controller* s = check ? check->GetController("c_state") : nullptr;
    // The tick is read when the answer arrives, so a change made while the request was running
    // still counts.
    bool doubling = !code.empty() && check && check->visible() && s && s->selectedIndex() == 1;
    if (!doubling) {
        NET_client_set();
        return;
    }
    rt::Ref<UISignView> self(this);
    // Doubled or not, the day is stored next.
    auto next = [self](const CallResult&) {
        if (UISignView* v = self.Get()) v->NET_client_set();
    };
    NetManager::Instance()->Send<calls::FissionVideo>(next, code, amount, "video");
}

void UISignView::NET_client_set() {
    rt::Ref<UISignView> self(this);
    NetManager::Instance()->Send<calls::ClientSet>(
        [self](const CallResult& answer) {
            // A failure leaves the shown days as they are and only frees the dialog for another
            // press.
            if (!answer.ok) {
                if (UISignView* v = self.Get()) v->mBusy = false;
                return;
            }
            UISignView* v = self.Get();
            if (!v) return;
            v->mBusy = false;
            v->mSignIsOk = true;
            // Counted up here instead of calling SignWeekFor again: after the seventh day it goes
            // from 6 to 7 and the full week stays on show, where a count of 7 would give {108, 0}.
            // mSignIsOk has to change with it, or the next day would appear open at once.
            v->mSignAllDay += 1;
            v->SetSignData();
        },
        "Sign_Time", ServerToday(), "string");
}
