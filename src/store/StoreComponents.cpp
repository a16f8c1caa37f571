#include "store/StoreComponents.h"

#include "store/UILotteryView.h"
#include "store/UIMallBoxView.h"
#include "store/UISignView.h"
#include "ui/UIManager.h"

void RegisterStoreComponents() {
    // One line per view.
    UIManager::RegisterView<UISignView>(UIViewType::UISignView);
    UIManager::RegisterView<UILotteryView>(UIViewType::UILotteryView);
    UIManager::RegisterView<UIMallBoxView>(UIViewType::UIMallBoxView);
}
