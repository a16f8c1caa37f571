/*
 * Wires the pause dialog's two buttons: one returns to the lobby and clears the map, the other
 * signals the battle to go on, and both then close the dialog.
 */
#include "ui/UIPauseView.h"

#include "battle/MapManager.h"
#include "frame/EventManager.h"
#include "ui/UIManager.h"

void UIPauseView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UIPauseView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mPauseCenter = GetGcomp<rt::ui::Panel>(root, "PauseCenter");
    mHomeBtn = GetGcomp(mPauseCenter.Get(), "HomeBtn");
    mContinueBtn = GetGcomp(mPauseCenter.Get(), "ContinueBtn");
    if (rt::ui::Widget* b = mHomeBtn.Get()) b->onClick.Set([this] { PC_HomeBtnFun(); });
    if (rt::ui::Widget* b = mContinueBtn.Get()) b->onClick.Set([this] { PC_ContinueBtnFun(); });
    PlaneTweenScaleZeroToOne(mPauseCenter.Get());
}

void UIPauseView::PC_HomeBtnFun() {
    UIManager* m = UIManager::Instance();
    // Switching pages first lets the battle page run its OnHide before the map is cleared. The
    // dialog closes itself last.
    m->ShowViewUI(UIViewType::UIMainView, nullptr);
    MapManager::Instance()->ClearMap();
    m->ClosePopView(UIViewType::UIPauseView);
}

void UIPauseView::PC_ContinueBtnFun() {
    EventManager::GameRun(GameStatType::ContinueGame);
    UIManager::Instance()->ClosePopView(UIViewType::UIPauseView);
}
