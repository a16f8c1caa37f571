#pragma once
// The open-box dialog for a box in one of the lobby's slots: the box's icon
// and name, and the open button. The lobby opens it for a box whose time has
// run out (a plain opening) or after a video watched for one still counting
// down (an early opening); the backend checks which by its own clock.

#include "store/BoxOpenDialog.h"

#include <string>

class UIBoxGetView : public BoxOpenDialog {
public:
    // Draws the slot entry ("slot&boxId&receivedUnixSeconds").
    void InitViewFun(const std::string& entry) override;
    // Opens the entry carried by the open button.
    void AdBtnFun();

    int RewardVideo_index = -1;
    int RewardVideo_boxId = 0;
    rt::Ref<rt::ui::Panel> mBoxCenter;
    rt::Ref<rt::ui::Widget> mAdBtn, mCloseBtn;

protected:
    UIViewType DialogType() const override { return UIViewType::UIBoxGetView; }
};
