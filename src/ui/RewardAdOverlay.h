#pragma once
// The desktop stand-in for the native rewarded video: a full-screen overlay
// ("广告播放中" with a countdown and a close button) so a person sees the
// video happen. It runs out into the "watched" answer; the close button
// answers "closed early". Headless runs never install it and get the answer at once.

#include "platform/core/Component.h"
#include "platform/ui/Widget.h"

#include <string>

namespace rt::ui {
class UIPanel;
}

class RewardAdOverlay : public rt::Component {
public:
    static constexpr const char* kTypeName = "RewardAdOverlay";
    static constexpr float kSeconds = 3.0f;
    std::string TypeName() const override { return kTypeName; }

    // Shows the overlay for the caller's answer method. A request while one is
    // showing is answered "closed early" at once.
    void Show(const std::string& objectName, const std::string& methodName);
    bool showing() const { return mShowing; }
    float remaining() const { return mRemaining; }
    void CloseBtnFun();

    void OnUpdate() override;

    // Makes desktop rewarded videos go through the overlay (windowed runs).
    static void Install();
    static void Uninstall();
    // The overlay object, made on first use.
    static RewardAdOverlay* Get();

private:
    void Finish(bool watched);
    void ShowCount();
    rt::ui::UIPanel* Panel();
    bool mShowing = false;
    float mRemaining = 0;
    std::string mObject, mMethod;
};
