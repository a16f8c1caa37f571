#pragma once
// The reward dialog: what a purchase, a lottery prize or an opened box gave,
// currencies on the top row and items (skins, items, boxes) below, each with
// its entity icon and amount.

#include "ui/UIViewBase.h"

#include <string>
#include <utility>
#include <vector>

class UIMallBoxView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void InitViewFun(const std::string& rewardsText);
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }

    // Code and amount, currencies first, each row in code order.
    std::vector<std::pair<std::string, std::string>> mTop, mBottom;
    rt::Ref<rt::ui::Panel> mTopRow, mBottomRow;
};
