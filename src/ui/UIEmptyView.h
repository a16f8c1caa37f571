#pragma once
// The stand-in for a screen that is not built yet: shows its name with a way
// on, so the flow never dead-ends: the lobby's "快速开始" starts a match
// (MatchStart::GameStart), dialogs close, other pages go back to the lobby
// (the battle page clears the map first). UIManager expects its UI package to
// be missing: one info line.

#include "ui/UIViewBase.h"

class UIEmptyView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;

    UIViewType mViewType = UIViewType::UIMainView;
    bool mIsPop = false;

private:
    bool mBuilt = false;
};
