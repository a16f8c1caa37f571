/*
 * Ties each store view class to the UIViewType value under which the view manager knows it.
 */
#include "store/StoreComponents.h"

#include "store/UIBoxFullView.h"
#include "store/UIBoxGetView.h"
#include "store/UIChenJiusView.h"
#include "store/UILotteryView.h"
#include "store/UIMallView.h"
#include "store/UIMallBoxView.h"
#include "store/UIRankView.h"
#include "store/UISignView.h"
#include "store/UIUserDuanWeiView.h"
#include "ui/UIManager.h"

// The class and the enum value on a line must belong together: dialogs close themselves by that
// same type, as UILotteryView does in CloseBtnFun. A new view needs its include above and its own
// line here.
void RegisterStoreComponents() {
    // One line per view.
    UIManager::RegisterView<UISignView>(UIViewType::UISignView);
    UIManager::RegisterView<UILotteryView>(UIViewType::UILotteryView);
    UIManager::RegisterView<UIMallBoxView>(UIViewType::UIMallBoxView);
    UIManager::RegisterView<UIRankView>(UIViewType::UIRankView);
    UIManager::RegisterView<UIUserDuanWeiView>(UIViewType::UIUserDuanWeiView);
    UIManager::RegisterView<UIChenJiusView>(UIViewType::UIChenJiusView);
    UIManager::RegisterView<UIBoxGetView>(UIViewType::UIBoxGetView);
    UIManager::RegisterView<UIBoxFullView>(UIViewType::UIBoxFullView);
    UIManager::RegisterView<UIMallView>(UIViewType::UIMallView);
}
