#pragma once
// The notice view: queues toast texts and shows them one after another, each
// for the length of the transition "showTextOpen".

#include "ui/UIViewBase.h"

#include <string>
#include <vector>

namespace rt::ui {
class Transition;
}

class UIPopUpAdView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void ShowTextFun(const std::string& text) override;
    void InitViewFun();
    void ShowNext();

    std::vector<std::string> mAllText;
    std::string mShowStr;
    rt::Ref<rt::ui::Panel> mPop;
    rt::Ref<rt::ui::Widget> mShowText;
    rt::ui::Transition* mShowTextOpen = nullptr;  // owned by mPop's tree

    // Without the transition a toast stays this long.
    static constexpr float kFallbackSeconds = 2.0f;

private:
    bool Showing() const;
    void Finished();
    bool mFallbackShowing = false;
};
