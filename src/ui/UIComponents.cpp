#include "ui/UIComponents.h"

#include "platform/core/Template.h"
#include "platform/ui/UIPanel.h"
#include "ui/UIManager.h"
#include "ui/UIShowcase.h"

void RegisterUIComponents() {
    rt::ui::RegisterComponents();
    rt::ComponentRegistry::Register<UIManager>(UIManager::kTypeName);
    rt::ComponentRegistry::Register<UIShowcase>(UIShowcase::kTypeName);
}
