/*
 * Ties type names and view kinds to the classes that implement them. The toolkit's components are
 * registered first, then the manager and the showcase under their own kTypeName, and last the view
 * classes, each under its UIViewType. Everything happens in one plain call that returns nothing
 * and keeps no state of its own.
 */
#include "ui/UIComponents.h"

#include "platform/core/Template.h"
#include "platform/ui/UIPanel.h"
#include "ui/UIGameInView.h"
#include "ui/UILoadView.h"
#include "ui/UIMainView.h"
#include "ui/UIManager.h"
#include "ui/UIMatchView.h"
#include "ui/UIGuideView.h"
#include "ui/UIPauseView.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIResultFailView.h"
#include "ui/UIResultView.h"
#include "ui/UIShopView.h"
#include "ui/UIShowcase.h"
#include "ui/UITalentView.h"
#include "ui/UIUserDataView.h"
#include "ui/UIUserHeadView.h"
#include "ui/UIUserNickView.h"

// Call it before a scene naming these components is loaded or a view is opened, since a lookup
// finds only what is already registered.
void RegisterUIComponents() {
    rt::ui::RegisterComponents();
    rt::ComponentRegistry::Register<UIManager>(UIManager::kTypeName);
    rt::ComponentRegistry::Register<UIShowcase>(UIShowcase::kTypeName);
    // One line per view; a view that is not listed opens as a stand-in.
    UIManager::RegisterView<UILoadView>(UIViewType::UILoadView);
    // Class and enum value are paired by hand, so a new view needs its include above and a line
    // here with both names matching.
    UIManager::RegisterView<UIPauseView>(UIViewType::UIPauseView);
    UIManager::RegisterView<UIGuideView>(UIViewType::UIGuideView);
    UIManager::RegisterView<UIGameInView>(UIViewType::UIGameInView);
    UIManager::RegisterView<UIMatchView>(UIViewType::UIMatchView);
    UIManager::RegisterView<UIResultView>(UIViewType::UIResultView);
    UIManager::RegisterView<UIResultFailView>(UIViewType::UIResultFailView);
    UIManager::RegisterView<UIPopUpAdView>(UIViewType::UIPopUpAdView);
    UIManager::RegisterView<UIMainView>(UIViewType::UIMainView);
    UIManager::RegisterView<UIShopView>(UIViewType::UIShopView);
    UIManager::RegisterView<UITalentView>(UIViewType::UITalentView);
    UIManager::RegisterView<UIUserDataView>(UIViewType::UIUserDataView);
    UIManager::RegisterView<UIUserHeadView>(UIViewType::UIUserHeadView);
    UIManager::RegisterView<UIUserNickView>(UIViewType::UIUserNickView);
}
