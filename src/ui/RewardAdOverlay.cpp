/*
 * Plays a timed overlay in place of a rewarded video and reports the outcome to a named object and
 * method through Helper. Install registers it as the presenter; Show stores the reply target and
 * starts the countdown, OnUpdate runs it down, and either the clock or the close button ends in
 * Finish, which hides the overlay and answers. mShowing allows one showing at a time and one
 * answer for each.
 */
#include "ui/RewardAdOverlay.h"

#include "net/Helper.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace {
// Above every view and the toasts.
constexpr int kSortingOrder = 20000;
}

rt::ui::UIPanel* RewardAdOverlay::Panel() {
    // The panel is added and configured on first use, then reused by later showings.
    auto* p = object().GetComponent<rt::ui::UIPanel>();
    if (!p) {
        p = object().AddComponent<rt::ui::UIPanel>();
        p->packageName = "RewardAdOverlay";
        p->setSortingOrder(kSortingOrder);
    }
    return p;
}

RewardAdOverlay* RewardAdOverlay::Get() {
    rt::Engine* e = rt::Engine::Current();
    if (!e) return nullptr;
    if (auto* o = e->FindObjectOfType<RewardAdOverlay>(true)) return o;
    rt::SceneObject* obj = e->CreateObject(kTypeName);
    obj->SetPersistent();
    obj->SetActive(false);
    return obj->AddComponent<RewardAdOverlay>();
}

void RewardAdOverlay::Install() {
    Helper::SetRewardVideoPresenter([](const std::string& objectName, const std::string& methodName) {
        if (RewardAdOverlay* o = Get()) {
            o->Show(objectName, methodName);
        } else {
            Helper::AnswerRewardVideo(objectName, methodName, true);
        }
    });
}

void RewardAdOverlay::Uninstall() { Helper::SetRewardVideoPresenter(nullptr); }

void RewardAdOverlay::Show(const std::string& objectName, const std::string& methodName) {
    if (mShowing) {
        // A request during a running video is answered as not watched straight away, leaving the
        // running one's reply target untouched.
        Helper::AnswerRewardVideo(objectName, methodName, false);
        return;
    }
    mShowing = true;
    mObject = objectName;
    mMethod = methodName;
    mRemaining = kSeconds;
    rt::ui::UIPanel* panel = Panel();
    object().SetActive(true);
    if (rt::ui::Panel* root = panel->ui()) {
        if (rt::ui::Widget* b = root->GetChild("CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    }
    ShowCount();
    rt::LogInfo(rt::Cat("激励视频(桌面)-->>>播放 ", kSeconds, "秒 回复-->>>", objectName, ".", methodName));
}

void RewardAdOverlay::ShowCount() {
    rt::ui::Panel* root = Panel()->ui();
    if (!root) return;
    // Rounded up, so 0.2 seconds left still reads 1 and the text does not reach 0 before OnUpdate
    // finishes the video. The bar runs the other way: half the time left sets it to 50.
    if (rt::ui::Widget* c = root->GetChild("AdCenter.Count")) c->setText(std::to_string(static_cast<int>(std::ceil(mRemaining))));
    if (auto* bar = dynamic_cast<rt::ui::ProgressBar*>(root->GetChild("AdCenter.Bar")))
        bar->setValue(100.0 * (1.0 - mRemaining / kSeconds));
}

void RewardAdOverlay::OnUpdate() {
    if (!mShowing) return;
    mRemaining -= rt::Time::deltaTime();
    if (mRemaining <= 0) {
        mRemaining = 0;
        Finish(true);
        return;
    }
    ShowCount();
}

void RewardAdOverlay::CloseBtnFun() {
    if (mShowing) Finish(false);
}

void RewardAdOverlay::Finish(bool watched) {
    mShowing = false;
    object().SetActive(false);
    // The flag is already down and the target copied before answering, because the receiver may
    // ask for another video at once: Show would refuse it while mShowing was set, and accepting it
    // overwrites mObject and mMethod.
    const std::string objectName = mObject, methodName = mMethod;
    rt::LogInfo(rt::Cat("激励视频(桌面)-->>>", watched ? "看完" : "中途关闭"));
    Helper::AnswerRewardVideo(objectName, methodName, watched);
}
