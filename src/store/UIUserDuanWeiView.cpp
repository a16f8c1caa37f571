/*
 * Runs the rank reward dialog as a loop: one unpaid level is drawn, a press claims it, and
 * Collected either draws the next level or closes. A plain claim is one backend call. A doubled
 * claim chains a second call, made from the first answer's rewards or, without them, from the
 * drawn record. mBusy is raised with the first call, stays up through the second and is lowered
 * once the claim ends, whether the dialog stays or closes.
 */
#include "store/UIUserDuanWeiView.h"

#include "data/ConfigTexts.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Json.h"
#include "platform/ui/Controller.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace {

// The backend's code for "already paid" (a limit reached).
constexpr const char* kAlreadyPaid = "10005";

}  // namespace

// For ids from 0 up the result runs from 1 to 5, so page 0 is not chosen: id 7 gives 3, id 10
// gives 1.
int DuanWeiPage(int levelId) { return levelId % 5 + 1; }

// With level 6 and 3 rewarded this gives 4; with 6 and 6 the min holds it at 6. The max keeps the
// result at 1 or above.
int NextUnpaidLevel(int level, int levelRewarded) { return std::max(1, std::min(level, levelRewarded + 1)); }

void UIUserDuanWeiView::OnOpen(const UIViewClass* viewClass) {
    // The base keeps the sorting order the manager hands out, so the dialog
    // stays above the result page it opens over.
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UIUserDuanWeiView::InitViewFun() {
    mCenter = GetGcomp<rt::ui::Panel>(MUIPlane(), "Center");
    rt::ui::Panel* center = mCenter.Get();
    if (rt::ui::Widget* b = GetGcomp(center, "AdBtn")) b->onClick.Set([this] { AdBtnFun(); });
    if (rt::ui::Widget* b = GetGcomp(center, "CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    auto record = lobby::LevelRecordOrLast(NextUnpaidLevel(lobby::AccountLevel(), lobby::RewardedLevel()));
    if (record) {
        // The record's own id, not the level asked for: past the end of the table the two differ,
        // and the claim must name what is drawn.
        mLevel = record->id;
        if (rt::ui::Controller* c = GetController(center, "c_state")) c->setSelectedIndex(DuanWeiPage(record->id));
        if (rt::ui::Widget* w = GetGcomp(center, "icon")) w->setIcon(GetItemURL(record->rank));
        if (rt::ui::Widget* w = GetGcomp(center, "iconText")) w->setText(config_text::RankName(*record));
        reward_entities = record->reward_entities;
        SetConsume_entiies(reward_entities, GetGcomp(center, "rewardIcon"), GetGcomp(center, "rewardText"), "x");
    }
    PlaneTweenScaleZeroToOne(center);
}

void UIUserDuanWeiView::CloseBtnFun() {
    // Nothing closes here. The dialog goes away only once the answer has been handled.
    if (!mBusy) NET_fission_levelreward(false);
}

bool UIUserDuanWeiView::OnBackKey() {
    CloseBtnFun();
    return true;
}

void UIUserDuanWeiView::AdBtnFun() {
    if (!mBusy) ShowRewardVideoAd();
}

void UIUserDuanWeiView::ShowRewardVideoAdCallBack(const std::string& text) {
    // mBusy is tested again because AdBtnFun does not raise it, so a plain claim may have started
    // since the video was asked for.
    if (RewardVideoAdWatched(text) && !mBusy) NET_fission_levelreward(true);
}

void UIUserDuanWeiView::NET_fission_levelreward(bool doubled) {
    mBusy = true;
    // The answer can arrive after the view is gone; Get() then yields null and the callback leaves
    // without touching it.
    rt::Ref<UIUserDuanWeiView> self(this);
    NetManager::Instance()->Send<calls::LevelReward>(
        [self, doubled](const CallResult& answer) {
            if (!answer.ok) {
                UIUserDuanWeiView* v = self.Get();
                if (!v) return;
                lobby::ToastFailure(answer, lobby::NoAnswerToast());
                // The refusal code is empty when no answer of ours came.
                if (answer.code.empty()) {
                    v->mBusy = false;  // no answer: stay, either button may be pressed again
                } else if (doubled && answer.code == kAlreadyPaid) {
                    v->NET_fission_vd(v->reward_entities);  // the doubling a lost answer left open
                } else {
                    v->Close();
                }
                return;
            }
            UIUserDuanWeiView* v = self.Get();
            if (!v) return;
            if (!doubled) return v->Collected();
            std::string rewards = answer.Text("rewards");
            // mBusy is still set here, so no press can start another claim between the two calls.
            v->NET_fission_vd(rewards.empty() ? v->reward_entities : rewards);
        },
        mLevel);
}

void UIUserDuanWeiView::NET_fission_vd(const std::string& rewardEntry) {
    // Splits at the first colon: "1:200" becomes code "1" and amount "200". Without a colon the
    // whole text is the code and the amount is empty.
    auto colon = rewardEntry.find(':');
    std::string code = rewardEntry.substr(0, colon);
    std::string amount = colon == std::string::npos ? std::string() : rewardEntry.substr(colon + 1);
    rt::Ref<UIUserDuanWeiView> self(this);
    NetManager::Instance()->Send<calls::FissionVideo>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                UIUserDuanWeiView* v = self.Get();
                if (!v) return;
                // The level reward is paid by now. A refused doubling has nothing
                // left to give; one that got no answer can be asked for again.
                if (answer.code.empty()) {
                    UIManager::Instance()->ShowText(lobby::NoAnswerToast());
                    // The next video press sends the level claim again; a refusal with
                    // kAlreadyPaid then leads back to this call.
                    v->mBusy = false;
                } else {
                    v->Close();
                }
                return;
            }
            if (UIUserDuanWeiView* v = self.Get()) v->Collected();
        },
        code, amount, "video");
}

void UIUserDuanWeiView::Collected() {
    // Relies on the account data already holding the new level_rewarded; a stale value would draw
    // the same level again.
    if (!lobby::LevelRewardDue()) return Close();
    mBusy = false;
    InitViewFun();
}

void UIUserDuanWeiView::Close() {
    mBusy = false;
    UIManager::Instance()->ClosePopView(UIViewType::UIUserDuanWeiView);
}
