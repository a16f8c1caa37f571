#pragma once
// What the two box dialogs share: the backend's box-open call, one at a time,
// and its outcome. An opened box closes the dialog and shows what came out in
// the reward dialog; a refused or failed opening toasts why and leaves the
// dialog, the account and the slots as they were.

#include "ui/UIViewBase.h"

#include <string>

class BoxOpenDialog : public UIViewBase {
public:
    // Base open, then InitViewFun with the record's DataStr.
    void OnOpen(const UIViewClass* viewClass) override;
    virtual void InitViewFun(const std::string& data) = 0;
    // Opens reward box `id` (its record id, not its entity code) from slot
    // `index` (-1: a box that found no slot) on `channel` ("video" after a
    // watched video; anything else waits for the box's time on the server).
    // A press while an opening is on its way does nothing.
    void NET_box_openFun(int id, int index, const std::string& channel = "video");
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does (the box stays where it was).
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }

    // An opening is on its way.
    bool mOpening = false;

protected:
    // This dialog's type, for closing it.
    virtual UIViewType DialogType() const = 0;
};
