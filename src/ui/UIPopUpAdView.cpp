/*
 * Shows queued texts one at a time on a single panel. ShowTextFun adds a text and starts the queue
 * if it is idle; after that Finished, called at the end of each showing, starts the next.
 */
#include "ui/UIPopUpAdView.h"

#include "platform/ui/Stage.h"
#include "platform/ui/Transition.h"

#include <algorithm>

void UIPopUpAdView::OnOpen(const UIViewClass* /*viewClass*/) {
    // No base OnOpen: the notice view keeps its own draw order.
    InitViewFun();
}

void UIPopUpAdView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mPop = GetGcomp<rt::ui::Panel>(root, "pop");
    mShowText = GetGcomp(mPop.Get(), "showText");
    mShowTextOpen = GetTransition(mPop.Get(), "showTextOpen");
    if (rt::ui::Panel* p = mPop.Get()) p->setVisible(false);
    mAllText.clear();
}

bool UIPopUpAdView::Showing() const {
    // Without a panel this is false, so each new text reaches ShowNext, which logs it and empties
    // the queue.
    if (!mPop) return false;
    if (mShowTextOpen) return mShowTextOpen->playing();
    return mFallbackShowing;
}

void UIPopUpAdView::ShowTextFun(const std::string& text) {
    // A text already waiting is not added twice. The one on screen has left the queue, so it can
    // be queued again.
    if (std::find(mAllText.begin(), mAllText.end(), text) == mAllText.end()) mAllText.push_back(text);
    if (!Showing()) ShowNext();
}

void UIPopUpAdView::ShowNext() {
    if (mAllText.empty()) return;
    mShowStr = mAllText.front();
    mAllText.erase(mAllText.begin());
    rt::LogInfo(rt::Cat("提示-->>>", mShowStr));
    if (rt::ui::Widget* t = mShowText.Get()) t->setText(mShowStr);
    rt::ui::Panel* pop = mPop.Get();
    if (!pop) {
        // Nothing to show it on (logged); keep the queue moving.
        mAllText.clear();
        return;
    }
    pop->setVisible(true);
    if (mShowTextOpen) {
        mShowTextOpen->Play([this] { Finished(); });
    } else {
        mFallbackShowing = true;
        rt::ui::Stage::Get().TweenFloat(0, 1, kFallbackSeconds, nullptr, [this] { Finished(); }, pop);
    }
}

void UIPopUpAdView::Finished() {
    mFallbackShowing = false;
    // Hidden before the next text starts, as ShowNext makes the panel visible again.
    if (rt::ui::Panel* p = mPop.Get()) p->setVisible(false);
    if (!mAllText.empty()) ShowNext();
}
