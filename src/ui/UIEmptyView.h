#pragma once
// The stand-in for a screen that is not built yet: logs its name and shows it,
// with a way out (back to the lobby for pages, close for dialogs), so the
// flow never dead-ends.

#include "ui/UIViewBase.h"

class UIEmptyView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;

    UIViewType mViewType = UIViewType::UIMainView;
    bool mIsPop = false;

private:
    bool mBuilt = false;
};
