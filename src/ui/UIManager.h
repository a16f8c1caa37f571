#pragma once
// Creates and destroys the views: one page view at a time and pop views
// stacked above it, plus the notice view for toasts.

#include "frame/Instance.h"
#include "platform/core/Component.h"

#include <string>

enum class UIViewType {
    UILoadView = 0,
    UIMainView = 1,
    UIGameInView = 2,
    UIResultView = 3,
    UIResultFailView = 4,
    UIMatchView = 5,
    UIPopUpAdView = 6,
    UIPauseView = 7,
    UIShopView = 8,
    UITalentView = 9,
    UIMallView = 10,
    UIMallBoxView = 11,
    UIBoxGetView = 12,
    UIBoxFullView = 13,
    UIRankView = 14,
    UISignView = 15,
    UIChenJiusView = 16,
    UILotteryView = 17,
    UIUserDataView = 18,
    UIUserHeadView = 19,
    UIUserNickView = 20,
    UIUserDuanWeiView = 21,
};

// The argument record handed to a view when it opens or hides.
struct UIViewClass {
    int SortingOrder = 0;
    std::string DataStr;
};

class UIManager : public rt::Component, public ManagerInstance<UIManager> {
public:
    static constexpr const char* kTypeName = "UIManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Opens a page view.
    void ShowViewUI(UIViewType type, const UIViewClass* viewClass) {
        (void)type;
        (void)viewClass;
    }
};
