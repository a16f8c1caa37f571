#pragma once
// The screens of the game and the record handed to a view when it opens or hides.

#include <string>

// The member name is also the name of the view template and of its view component.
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
    UIGuideView = 22,
};

constexpr int kUIViewTypeCount = 23;

// The member name; empty for a value outside the enum.
const char* EnumName(UIViewType type);
bool IsValidViewType(UIViewType type);
// Whether the kind opens as a dialog over the page (OpenPopView) rather than as the page.
bool IsPopType(UIViewType type);

struct UIViewClass {
    int SortingOrder = 0;
    std::string DataStr;
};
