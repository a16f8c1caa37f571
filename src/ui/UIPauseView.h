#pragma once
// The pause dialog over the battle HUD: back to the lobby, or continue.

#include "ui/UIViewBase.h"

class UIPauseView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun();
    void PC_HomeBtnFun();
    void PC_ContinueBtnFun();

    rt::Ref<rt::ui::Panel> mPauseCenter;
    rt::Ref<rt::ui::Widget> mHomeBtn;
    rt::Ref<rt::ui::Widget> mContinueBtn;
};
