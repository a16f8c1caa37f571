#include "ui/UIResultFailView.h"

#include "frame/EventManager.h"
#include "net/NetAccount.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"
#include "ui/UIManager.h"

#include <cmath>

float UIResultFailView::FailCountDown() {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    return static_cast<float>(RequiredTunable(tunables::Key::failCountDown, t.failCountDown));
}

void UIResultFailView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UIResultFailView::OnHide(const UIViewClass* viewClass) {
    UIViewBase::OnHide(viewClass);
    // The countdown is a routine of this view; it ends with the view's object.
    mClosed = true;
}

void UIResultFailView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mResultFailCenter = GetGcomp<rt::ui::Panel>(root, "ResultFailCenter");
    mTimeImg = GetGcomp<rt::ui::Image>(mResultFailCenter.Get(), "TimeImg");
    mTimeText = GetGcomp(mResultFailCenter.Get(), "TimeText");
    mAdBtn = GetGcomp(root, "AdBtn");
    mNormalBtn = GetGcomp(root, "NormalBtn");
    if (rt::ui::Widget* b = mAdBtn.Get()) b->onClick.Set([this] { AdBtnFun(); });
    if (rt::ui::Widget* b = mNormalBtn.Get()) b->onClick.Set([this] { NormalBtnFun(); });
    mTime = mTimeTing = FailCountDown();
    mClosed = false;
    mAdPlaying = false;
    ShowTime();
    // Opening again would otherwise leave the earlier countdown running, and two of them would
    // take the time off twice as fast.
    StopAllRoutines();
    StartRoutine(CountDown());
    PlaneTweenScaleZeroToOne(mResultFailCenter.Get());
}

void UIResultFailView::ShowTime() {
    // Rounded down, so 4.9 seconds left shows 4 while the image is filled to 0.98 of a 5 second
    // countdown. A total of zero gives an empty image instead of a division by zero.
    if (rt::ui::Widget* t = mTimeText.Get()) t->setText(std::to_string(static_cast<int>(std::floor(mTimeTing))));
    if (auto* img = dynamic_cast<rt::ui::Image*>(mTimeImg.Get())) img->setFillAmount(mTime > 0 ? mTimeTing / mTime : 0.0f);
}

rt::Routine UIResultFailView::CountDown() {
    while (!mClosed) {
        co_await rt::WaitSeconds(kTick);
        // The wait comes before this test, so a held countdown still checks every tick and resumes
        // with the time it had.
        if (mAdPlaying) continue;
        mTimeTing -= kTick;
        // A hair above zero after fifty subtractions of 0.1 still counts as run out.
        if (mTimeTing <= 1e-4f) {
            mTimeTing = 0;
            ShowTime();
            NormalBtnFun();
            co_return;
        }
        ShowTime();
    }
}

void UIResultFailView::NormalBtnFun() {
    if (mClosed) return;
    // Set before the views change, so that nothing arriving later can leave a second time.
    mClosed = true;
    UIManager* m = UIManager::Instance();
    m->ShowViewUI(UIViewType::UIResultView, nullptr);
    m->ClosePopView(UIViewType::UIResultFailView);
}

bool UIResultFailView::OnBackKey() {
    if (mClosed || mAdPlaying) return false;
    NormalBtnFun();
    return true;
}

void UIResultFailView::AdBtnFun() {
    if (mClosed || mAdPlaying) return;
    mAdPlaying = true;
    ShowRewardVideoAd();
}

void UIResultFailView::ShowRewardVideoAdCallBack(const std::string& text) {
    // Cleared first: if the video was not watched to its end, the countdown goes on and the button
    // works again.
    mAdPlaying = false;
    if (mClosed || !RewardVideoAdWatched(text)) return;
    mClosed = true;
    UIManager::Instance()->ClosePopView(UIViewType::UIResultFailView);
    EventManager::GameRun(GameStatType::AfreshGame);
}
