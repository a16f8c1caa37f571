#pragma once
// The full-slots dialog: a box won in a match that found no free slot. A
// watched video opens it at once (no slot: index -1); closing the dialog
// leaves it behind.

#include "store/BoxOpenDialog.h"

#include <string>

// The box a "discard_box" text offers, as "code:count" (the last member when
// there are several); empty when the text names none.
std::string DiscardBoxEntry(const std::string& discardText);

class UIBoxFullView : public BoxOpenDialog {
public:
    void InitViewFun(const std::string& discardText) override;
    // Asks for a video; ShowRewardVideoAdCallBack opens the box.
    void AdBtnFun();
    void ShowRewardVideoAdCallBack(const std::string& text) override;

    std::string mEntry;         // "code:count" of the offered box
    int RewardVideo_boxId = 0;  // its entity code (13000 + box id)
    rt::Ref<rt::ui::Panel> mBoxCenter;
    rt::Ref<rt::ui::Widget> mAdBtn, mCloseBtn;

protected:
    UIViewType DialogType() const override { return UIViewType::UIBoxFullView; }
};
