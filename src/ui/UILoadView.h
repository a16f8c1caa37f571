#pragma once
// The first page: loads the shared package "skin" and shows the background
// load of the main scene, reporting its completion to start-up. When the
// login fails it shows "网络异常,请检查网络后重试" with a retry button that
// runs the login again, as often as the player asks.

#include "ui/UIViewBase.h"

namespace rt::ui {
class Panel;
class ProgressBar;
class Widget;
}

class UILoadView : public UIViewBase {
public:
    void OnStart() override;
    void OnOpen(const UIViewClass* viewClass) override;
    void OnUpdate() override;

    float MinrValue() const { return inrValue; }

    float inrValue = 0.0f;  // displayed progress 0..1
    float loadPro = 0.0f;   // last raw progress read
    rt::Ref<rt::ui::ProgressBar> mPro_bar;
    rt::Ref<rt::ui::Panel> mLoginFail;
    rt::Ref<rt::ui::Widget> mRetryBtn;

    // The retry button: hides the notice and logs in again.
    void RetryBtnFun();

    // The folder of the UI packages, as the package layer resolves it.
    static constexpr const char* kSkinPackagePath = "skin/skin";

private:
    void ShowLoginFailure();
};
