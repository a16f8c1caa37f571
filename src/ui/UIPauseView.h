#pragma once
// The pause dialog over the battle HUD: back to the lobby, or continue.

#include "ui/UIViewBase.h"

class UIPauseView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void PC_HomeBtnFun();
    void PC_ContinueBtnFun();
    // The back key: the match goes on, as with the continue button.
    bool OnBackKey() override {
        PC_ContinueBtnFun();
        return true;
    }

    rt::Ref<rt::ui::Panel> mPauseCenter;
    rt::Ref<rt::ui::Widget> mHomeBtn;
    rt::Ref<rt::ui::Widget> mContinueBtn;
};
