/*
 * Drives the loading page from two sources polled each frame. The main scene's load progress is
 * eased into a displayed value, and when that value fills up GameManager is told that the scene is
 * loaded. The login stage decides whether the failure notice is visible, and its retry button
 * starts the login again.
 */
#include "ui/UILoadView.h"

#include "frame/GameManager.h"
#include "net/NetManager.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Package.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

void UILoadView::OnStart() {
    rt::ui::Packages::AddPackage(kSkinPackagePath);
    UIViewBase::OnStart();
}

void UILoadView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    mPro_bar = GetGcomp<rt::ui::ProgressBar>(MUIPlane(), "pro_bar");
    mLoginFail = GetGcomp<rt::ui::Panel>(MUIPlane(), "LoginFail");
    mRetryBtn = GetGcomp(GetGcomp<rt::ui::Panel>(mLoginFail.Get(), "FailCenter"), "RetryBtn");
    if (rt::ui::Widget* b = mRetryBtn.Get()) b->onClick.Set([this] { RetryBtnFun(); });
    if (rt::ui::ProgressBar* bar = mPro_bar.Get()) {
        bar->setValue(inrValue);
        // Tablet screens: the bar sits lower on these shapes.
        int w = rt::Screen::width, h = rt::Screen::height;
        if ((w == 1668 && h == 2224) || (w == 2048 && h == 2732) || (w == 1536 && h == 2048))
            bar->setY(bar->y() * static_cast<float>(w) / static_cast<float>(h));
    }
}

void UILoadView::OnUpdate() {
    // Runs ahead of the early return so that a login failure still shows after the bar is full.
    ShowLoginFailure();
    if (inrValue == 1.0f) return;
    float p = 0.0f;
    GameManager* gm = GameManager::Instance();
    if (gm && gm->mAsyncOp) p = gm->mAsyncOp->progress();
    // Activation is held back, so the load rests at 0.9: that is done.
    if (p >= 0.9f) p = 1.0f;
    loadPro = p;
    // The clamp keeps a long frame from overshooting the target. From 0.2 towards 1 with a 0.5 s
    // frame, the value becomes 0.2 + 0.8 * 0.5 = 0.6.
    float k = std::clamp(rt::Time::deltaTime(), 0.0f, 1.0f);
    inrValue = inrValue + (p - inrValue) * k;
    // Easing only creeps towards 1, so the last stretch is snapped. The exact 1.0f then stops
    // later frames at the check above, and completion is reported once.
    if (inrValue > 0.99f) {
        inrValue = 1.0f;
        if (gm) gm->SetMainSceneLoad();
    }
    if (rt::ui::ProgressBar* bar = mPro_bar.Get()) bar->setValue(inrValue * 100.0f);
}

void UILoadView::ShowLoginFailure() {
    rt::ui::Panel* box = mLoginFail.Get();
    NetManager* net = NetManager::Instance();
    if (!box || !net) return;
    const bool failed = net->MLoginStage() == NetManager::LoginStage::Failed;
    // Tested before the visibility changes, so the reason is logged when the notice appears and
    // not on each frame it stays up.
    if (failed && !box->visible()) rt::LogInfo(rt::Cat("登录失败提示-->>>", net->MLoginFailure()));
    box->setVisible(failed);
}

void UILoadView::RetryBtnFun() {
    if (rt::ui::Panel* box = mLoginFail.Get()) box->setVisible(false);
    if (NetManager* net = NetManager::Instance()) net->RetryLogin();
}
