#pragma once
// The first page: loads the shared package "skin" and shows how far the
// start-up's work is, reporting the main scene's load to start-up once all of
// it is done. When the login fails it shows "网络异常,请检查网络后重试" with a
// retry button that runs the login again, as often as the player asks; a
// login the backend refused for the player to read (a banned account) shows
// the backend's words instead.
//
// The bar shows what is loaded against what there is (LoadCount): every
// template and clip file, the main scene and the login, one item each. The
// shown value runs after that count at a fixed speed (never back), so the bar
// moves smoothly and reaches the end at most kFinishSeconds after the last
// item is in; at the end it reports the scene.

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

    // The longest the bar takes from empty to full: the finish after the
    // last item is never longer.
    static constexpr float kFinishSeconds = 0.25f;

    struct Count {
        int done = 0;
        int total = 0;
        float Fraction() const { return total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f; }
    };
    // The start-up's work as it stands: templates and clips (the resources
    // manager, when it runs), the main scene's load (done once it holds at
    // its activation) and the login.
    static Count LoadCount();

    float inrValue = 0.0f;  // displayed progress 0..1
    float loadPro = 0.0f;   // last count read, as a fraction
    rt::Ref<rt::ui::ProgressBar> mPro_bar;
    rt::Ref<rt::ui::Panel> mLoginFail;
    rt::Ref<rt::ui::Widget> mRetryBtn;
    rt::Ref<rt::ui::Widget> mFailText;

    // The retry button: hides the notice and logs in again.
    void RetryBtnFun();

    // The folder of the UI packages, as the package layer resolves it.
    static constexpr const char* kSkinPackagePath = "skin/skin";

private:
    void ShowLoginFailure();
};
