/*
 * Runs the wheel from payment to prize in two backend calls. NET_LotteryFun pays and draws,
 * OnDrawAnswer sets the target angle, OnUpdate turns the wheel there step by step, and
 * ClaimLotteryPrize sends the second call, which grants the prize. Both answers look the view up
 * through getMe() when they arrive, so they also work after it has closed. mDrawing blocks a
 * second draw in the view and sClaiming a second claim across views; each path that ends a draw or
 * claim has to release its flag, or the wheel stays locked.
 */
#include "store/UILotteryView.h"

#include "data/DataManager.h"
#include "frame/TextManager.h"
#include "data/Tool.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "store/RewardDialog.h"
#include "ui/UIManager.h"

UILotteryView* UILotteryView::sMe = nullptr;
bool UILotteryView::sClaiming = false;

namespace {

AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// Gives -1 for a missing or unusable member, which keeps it apart from a real allowance of 0.
int TimesOf(const rt::Json& o) {
    if (!o.is_object() || !o.contains("lottery_video_times")) return -1;
    const rt::Json& v = o["lottery_video_times"];
    if (v.is_number_integer()) return static_cast<int>(v.get<long long>());
    if (v.is_string()) return static_cast<int>(Tool::ToNumber(v.get<std::string>(), -1));
    return -1;
}

constexpr float kRingStepSeconds = 0.3f;
constexpr int kSpinStep = 5;

}  // namespace

// Prize 1 gives 1440, four full turns back to 0°; prize 8 gives 1755, which rests at 315°. The
// targets are multiples of 45, so the 5° spin steps land on them exactly.
int LotteryTargetAngle(int lotteryId) { return lotteryId * 45 + 1395; }

int LotteryVideoAllowance(const std::string& globalText) {
    std::string_view t = globalText;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\t')) t.remove_prefix(1);
    int a = -1;
    if (!t.empty() && (t.front() == '{' || t.front() == '[')) {
        // Parsing without exceptions: malformed text gives a discarded value, neither object nor
        // array, and the default of 3 applies.
        rt::Json j = rt::Json::parse(t, nullptr, false);
        if (j.is_object()) {
            a = TimesOf(j);
        } else if (j.is_array()) {
            for (const auto& e : j) {
                if ((a = TimesOf(e)) >= 0) break;
            }
        }
    }
    // An allowance of 0 is kept and means no free draws; only a negative result falls back to 3.
    return a >= 0 ? a : 3;
}

int LotteryVideosUsed(const std::string& detailText) {
    if (detailText.empty() || detailText.front() != '{' || detailText == "{}") return 0;
    auto o = rt::ParseJsonObject(detailText);
    return o ? static_cast<int>(Tool::ToNumber(rt::MemberText(*o, "lottry"), 0)) : 0;
}

int LotteryPrizeWaiting() {
    // A number outside 1..8 has no place on the wheel and counts as no prize waiting.
    int id = static_cast<int>(Tool::ToNumber(Account().Muser_lottery().Text("prize"), 0));
    return id >= 1 && id <= 8 ? id : 0;
}

void ClaimLotteryPrize(int lotteryId) {
    // One claim at a time; the one on its way gives the view its buttons back.
    if (UILotteryView::sClaiming) return;
    DataManager* dm = DataManager::Instance();
    std::optional<LotteryConfig> r = dm ? dm->GetLotteryConfig(lotteryId) : std::nullopt;
    if (!r) {
        // Nothing is sent for a prize without a record, so the view is released here; no answer
        // will do it.
        if (UILotteryView* v = UILotteryView::getMe()) v->OnClaimEnded();
        return;
    }
    // Raised before Send, so that an answer handled inside the call would still lower it last.
    UILotteryView::sClaiming = true;
    // "code:count", such as "13001:1". The callback keeps its own copy for BoxOpenedAtOnce, as
    // this function has returned by the time the answer comes.
    std::string reward = r->reward_item.empty() ? std::string() : r->reward_item + ":" + r->reward_num;
    NetManager::Instance()->Send<calls::FissionDrop>(
        [reward](const CallResult& answer) {
            UILotteryView::sClaiming = false;
            // A failed claim leaves the prize on the backend: the next opening
            // of the wheel claims it.
            if (!answer.ok) UIManager::Instance()->ShowText(Tr("toast.network_failed"));
            if (UILotteryView* v = UILotteryView::getMe()) v->OnClaimEnded();
            if (!answer.ok) return;
            OpenRewardDialogOf(answer);
            // A box prize with every slot taken opened at once: the dialog shows what was inside.
            if (BoxOpenedAtOnce(answer, reward)) UIManager::Instance()->ShowText(Tr("toast.box_opened_at_once"));
        },
        reward, r->reward_ids, "", "video:lottry");
}

void UILotteryView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    // Set before the waiting prize is claimed, because the claim finds its view through getMe().
    sMe = this;
    mOpen = true;
    InitViewFun();
    // A prize drawn before and never claimed (the game stopped mid-spin).
    if (int waiting = LotteryPrizeWaiting(); waiting && !sClaiming) {
        lottery_id = waiting;
        lotteryRotateNumImg = lotteryRotateNum = LotteryTargetAngle(waiting);
        if (rt::ui::Widget* w = mLotteryRotate.Get()) w->setRotation(static_cast<float>(lotteryRotateNum));
        // Has to follow InitViewFun, which shows the buttons and turns the wheel to 0. The lock is
        // set before the claim, since a prize without a record ends the claim inside the call and
        // releases it there.
        BtnShowFun(false);
        mDrawing = true;
        ClaimLotteryPrize(waiting);
    }
}

void UILotteryView::OnHide(const UIViewClass* viewClass) {
    // A spin cut short is claimed now: the prize was paid for. A draw whose
    // answer has not come yet is claimed when it comes (NET_LotteryFun).
    const bool cutShort = mSpinning;
    mOpen = false;
    mSpinning = false;
    mDrawing = false;
    if (sMe == this) sMe = nullptr;
    if (cutShort) ClaimLotteryPrize(lottery_id);
    UIViewBase::OnHide(viewClass);
}

void UILotteryView::OnDestroy() {
    // Compared first, so that destroying an old view does not unregister a newer one.
    if (sMe == this) sMe = nullptr;
}

void UILotteryView::InitViewFun() {
    LotteryMoney = Account().Tunables().lotteryMoney;
    rt::ui::Panel* root = MUIPlane();
    mLotteryCenter = GetGcomp<rt::ui::Panel>(root, "lotteryCenter");
    rt::ui::Panel* center = mLotteryCenter.Get();
    mLotteryRotate = GetGcomp(center, "lotteryRotate");
    mLotteryRotateImg = GetGcomp(center, "lotteryRotateImg");
    mAdBtn = GetGcomp<rt::ui::Panel>(root, "AdBtn");
    mMoneyBtn = GetGcomp<rt::ui::Panel>(root, "MoneyBtn");
    mCloseBtn = GetGcomp(root, "CloseBtn");
    mLotteryText = GetGcomp(root, "LotteryText");
    if (rt::ui::Panel* b = mMoneyBtn.Get()) {
        SetConsume_entiies(LotteryMoney, GetGcomp(b, "icon"), GetGcomp(b, "text"), "x");
        b->onClick.Set([this] { MoneyBtnFun(); });
    }
    if (rt::ui::Panel* b = mAdBtn.Get()) b->onClick.Set([this] { AdBtnFun(); });
    if (rt::ui::Widget* b = mCloseBtn.Get()) b->onClick.Set([this] { CloseBtnFun(); });
    DataManager* dm = DataManager::Instance();
    if (auto* wheel = dynamic_cast<rt::ui::Panel*>(mLotteryRotate.Get())) {
        for (int i = 0; i < 8; ++i) {
            rt::ui::Panel* slot = GetGcomp<rt::ui::Panel>(wheel, "reward_" + std::to_string(i));
            // Slot names count from 0 and prize ids from 1: "reward_0" shows prize 1, which is the
            // slot that rests at 0°.
            std::optional<LotteryConfig> r = dm ? dm->GetLotteryConfig(i + 1) : std::nullopt;
            if (!slot || !r) continue;
            if (rt::ui::Widget* icon = GetGcomp(slot, "icon")) icon->setIcon(GetItemURL(r->icon));
            if (rt::ui::Widget* t = GetGcomp(slot, "iconText")) t->setText("x" + r->reward_num);
        }
    }
    LC_lotteryRotateImg_R = 0;
    mRingTimer = 0.0f;
    lotteryRotateNumImg = 0;
    if (rt::ui::Widget* w = mLotteryRotate.Get()) w->setRotation(0.0f);
    PlaneTweenScaleZeroToOne(center);
    BtnShowFun(true);
    SetVideoNum();
}

void UILotteryView::OnUpdate() {
    if (!mOpen) return;
    mRingTimer += rt::Time::deltaTime();
    // The remainder is carried over, so a slow frame catches up: 0.7 s makes two 45° steps and
    // leaves 0.1 s.
    while (mRingTimer >= kRingStepSeconds) {
        mRingTimer -= kRingStepSeconds;
        LC_lotteryRotateImg_R = (LC_lotteryRotateImg_R + 45) % 360;
        if (rt::ui::Widget* w = mLotteryRotateImg.Get()) w->setRotation(static_cast<float>(LC_lotteryRotateImg_R));
    }
    if (!mSpinning) return;
    // The wheel moves 5° per update whatever the frame time, so prize 1 at 1440° takes 288
    // updates.
    lotteryRotateNumImg += kSpinStep;
    rt::ui::Widget* wheel = mLotteryRotate.Get();
    if (lotteryRotateNumImg < lotteryRotateNum) {
        if (wheel) wheel->setRotation(static_cast<float>(lotteryRotateNumImg));
        return;
    }
    lotteryRotateNumImg = lotteryRotateNum;
    if (wheel) wheel->setRotation(static_cast<float>(lotteryRotateNumImg));
    // Lowered before the claim, so closing the view from here on does not claim the prize a second
    // time in OnHide.
    mSpinning = false;
    NET_fission_drop();
}

void UILotteryView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UILotteryView); }

bool UILotteryView::OnBackKey() {
    rt::ui::Widget* b = mCloseBtn.Get();
    if (!b || !b->visible() || !b->touchable()) return false;
    CloseBtnFun();
    return true;
}

int UILotteryView::VideosLeft() const {
    const AccountData& a = Account();
    // Falls below zero when more videos were used than the allowance grants, which is why AdBtnFun
    // tests for zero or less.
    return LotteryVideoAllowance(a.Mconfig().Text("global")) - LotteryVideosUsed(a.Muser_video().Text("detail"));
}

void UILotteryView::AdBtnFun() {
    if (mDrawing) return;
    // No video for a draw that would be refused.
    if (VideosLeft() <= 0) {
        UIManager::Instance()->ShowText(Tr("toast.no_draws_left"));
        return;
    }
    ShowRewardVideoAd();
}

void UILotteryView::ShowRewardVideoAdCallBack(const std::string& text) {
    // A price of zero coins passes the balance check in NET_LotteryFun with any balance from 0 up,
    // so the watched video is the whole payment.
    if (RewardVideoAdWatched(text)) NET_LotteryFun("1000:0");
}

void UILotteryView::MoneyBtnFun() { NET_LotteryFun(LotteryMoney); }

void UILotteryView::NET_LotteryFun(const std::string& consume_entities) {
    if (mDrawing) return;
    auto colon = consume_entities.find(':');
    std::string code = consume_entities.substr(0, colon);
    long long amount = colon == std::string::npos ? 0 : Tool::ToNumber(consume_entities.substr(colon + 1), 0);
    const AccountData& a = Account();
    // With a price of "2000:50" and 30 diamonds the draw stops here, before the buttons are hidden
    // or anything is sent. Codes other than 2000 and 1000 are not checked on this side.
    if (code == "2000" && Tool::ToNumber(a.GetUser(Account_UserType::diamond), 0) < amount) {
        UIManager::Instance()->ShowText(Tr("toast.not_enough_diamonds"));
        return;
    }
    if (code == "1000" && Tool::ToNumber(a.GetUser(Account_UserType::money), 0) < amount) {
        UIManager::Instance()->ShowText(Tr("toast.not_enough_coins"));
        return;
    }
    BtnShowFun(false);
    mDrawing = true;
    // Captures no view: the one open when the answer comes may not be the one that asked.
    NetManager::Instance()->Send<calls::Lottery>(
        [](const CallResult& answer) {
            if (!answer.ok) {
                if (UILotteryView* v = getMe()) v->OnDrawFailed(answer);
                return;
            }
            if (UILotteryView* v = getMe()) return v->OnDrawAnswer(answer);
            // The view closed before the answer came: the prize is claimed all the same.
            if (int id = static_cast<int>(Tool::ToNumber(answer.Text("lottery_id"), 0))) ClaimLotteryPrize(id);
        },
        consume_entities, "video");
}

void UILotteryView::OnDrawAnswer(const CallResult& answer) {
    int id = static_cast<int>(Tool::ToNumber(answer.Text("lottery_id"), 0));
    // A successful answer without a prize on the wheel cannot be spun to, so it ends as a failed
    // draw.
    if (id < 1 || id > 8) {
        OnDrawFailed(answer);
        return;
    }
    lottery_id = id;
    lotteryRotateNum = LotteryTargetAngle(id);
    // Each spin starts from 0, wherever the last one stopped; mSpinning then hands the wheel to
    // OnUpdate.
    lotteryRotateNumImg = 0;
    mSpinning = true;
}

void UILotteryView::OnDrawFailed(const CallResult& answer) {
    std::string msg =
        answer.code == "11000" ? TextManager::Current().FromDefaultLanguage(answer.message, "") : std::string();
    UIManager::Instance()->ShowText(msg.empty() ? Tr("toast.network_failed") : msg);
    mDrawing = false;
    BtnShowFun(true);
    SetVideoNum();
}

void UILotteryView::NET_fission_drop() { ClaimLotteryPrize(lottery_id); }

// Reached after a granted claim, a failed one and a missing record alike, so the buttons come back
// in each case.
void UILotteryView::OnClaimEnded() {
    mDrawing = false;
    BtnShowFun(true);
    SetVideoNum();
}

// The close button is left out, so the wheel can be closed mid-spin and OnHide claims the prize.
void UILotteryView::BtnShowFun(bool show) {
    if (rt::ui::Widget* b = mAdBtn.Get()) b->setVisible(show);
    if (rt::ui::Widget* b = mMoneyBtn.Get()) b->setVisible(show);
}

void UILotteryView::SetVideoNum() {
    int total = LotteryVideoAllowance(Account().Mconfig().Text("global"));
    if (rt::ui::Widget* t = mLotteryText.Get())
        t->setText(Tr("wheel.left", {std::to_string(VideosLeft()), std::to_string(total)}));
}
