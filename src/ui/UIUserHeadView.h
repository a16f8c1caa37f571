#pragma once
// The avatar picker: the configured avatars, the one chosen marked; the
// confirm button changes the avatar on the backend (with the nickname as it is).

#include "schema/ConfigRecords.h"
#include "platform/ui/List.h"
#include "ui/UIViewBase.h"

#include <string>
#include <vector>

class UIUserHeadView : public UIViewBase {
public:
    void OnOpen(const UIViewClass* viewClass) override;
    void OnHide(const UIViewClass* viewClass) override;
    void InitViewFun();
    void SetGcomp_List();
    void List_Render(int index, rt::ui::Widget* item);
    void List_BtnFun(int index);
    void BtnFun();
    void CloseBtnFun();
    // The back key: closes the dialog as its close button does.
    bool OnBackKey() override {
        CloseBtnFun();
        return true;
    }

    std::vector<UserHeadConfig> UserHeadsList;
    std::string HeadStr;
    rt::Ref<rt::ui::Panel> mCenter;
    rt::Ref<rt::ui::List> mList;
    bool mRequestPending = false;
};
