/*
 * Drives the start-up page: a progress bar that chases the count of finished loading work, and a
 * notice with a retry button for a failed login. OnStart adds the skin package before the base
 * class starts, and OnOpen finds the widgets and wires the button. After that OnUpdate polls: it
 * matches the notice to the login stage, then moves inrValue towards LoadCount's fraction and
 * tells BootProgress when the bar is full.
 */
#include "ui/UILoadView.h"

#include "frame/BootProgress.h"
#include "frame/ResourcesManager.h"
#include "frame/TextManager.h"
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
    mFailText = GetGcomp(GetGcomp<rt::ui::Panel>(mLoginFail.Get(), "FailCenter"), "FailText");
    if (rt::ui::Widget* b = mRetryBtn.Get()) b->onClick.Set([this] { RetryBtnFun(); });
    if (rt::ui::ProgressBar* bar = mPro_bar.Get()) {
        bar->setValue(inrValue);
        // Tablet screens: the bar sits lower on these shapes.
        int w = rt::Screen::width, h = rt::Screen::height;
        if ((w == 1668 && h == 2224) || (w == 2048 && h == 2732) || (w == 1536 && h == 2048))
            bar->setY(bar->y() * static_cast<float>(w) / static_cast<float>(h));
    }
}

UILoadView::Count UILoadView::LoadCount() {
    Count c;
    if (ResourcesManager* res = ResourcesManager::Existing()) {
        const ResourcesManager::Work w = res->LoadWork();
        c.done += w.done;
        c.total += w.total;
    }
    if (BootProgress* boot = BootProgress::Current()) {
        // Activation is held back, so the scene's load rests at 0.9: that is done.
        c.total += 2;
        if (boot->MainSceneProgress() >= 0.9f) ++c.done;
        if (boot->LoggedIn()) ++c.done;
    }
    return c;
}

void UILoadView::OnUpdate() {
    ShowLoginFailure();
    // A full bar ends the work here, so MainSceneShown is called a single time, while the notice
    // above still follows the login. The exact comparison holds because the value is set to 1.0f
    // below.
    if (inrValue == 1.0f) return;
    // Without a boot object (a view manager started on its own) nothing
    // starts: the bar waits and reports to no one.
    BootProgress* boot = BootProgress::Current();
    const Count count = LoadCount();
    const float target = count.total > 0 && count.done >= count.total ? 1.0f : count.Fraction();
    loadPro = target;
    const float step = std::max(rt::Time::deltaTime(), 0.0f) / kFinishSeconds;
    // The inner min stops the step at the target, the outer max keeps the bar from falling when
    // the total grows. With deltaTime 0.05 the step is 0.2: from 0.5, a target of 0.9 gives 0.7
    // and a target of 0.4 leaves 0.5.
    inrValue = std::max(inrValue, std::min(target, inrValue + step));
    if (inrValue >= 1.0f) {
        inrValue = 1.0f;
        if (boot) boot->MainSceneShown();
    }
    if (rt::ui::ProgressBar* bar = mPro_bar.Get()) bar->setValue(inrValue * 100.0f);
}


void UILoadView::ShowLoginFailure() {
    rt::ui::Panel* box = mLoginFail.Get();
    NetManager* net = NetManager::Instance();
    if (!box || !net) return;
    const bool failed = net->MLoginStage() == NetManager::LoginStage::Failed;
    // Log and text are written on the change from hidden to shown, not on each frame the failure
    // lasts.
    if (failed && !box->visible()) {
        rt::LogInfo(rt::Cat("登录失败提示-->>>", net->MLoginFailure()));
        // A banned account reads why (the backend's words, in the language shown where the table has them).
        const std::string& refusal = net->MLoginRefusal();
        const std::string shown =
            refusal.empty() ? Tr("load.check_network") : TextManager::Current().FromDefaultLanguage(refusal, refusal);
        if (rt::ui::Widget* text = mFailText.Get()) text->setText(shown);
    }
    box->setVisible(failed);
}

void UILoadView::RetryBtnFun() {
    if (rt::ui::Panel* box = mLoginFail.Get()) box->setVisible(false);
    if (NetManager* net = NetManager::Instance()) net->RetryLogin();
}
