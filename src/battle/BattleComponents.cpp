#include "battle/BattleComponents.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "heroes/CameraManager.h"
#include "heroes/Decorations.h"
#include "platform/core/Template.h"

void RegisterBattleComponents() {
    rt::ComponentRegistry::Register<CameraManager>(CameraManager::kTypeName);
    rt::ComponentRegistry::Register<MapManager>(MapManager::kTypeName);
    rt::ComponentRegistry::Register<RoleManager>(RoleManager::kTypeName);
    RegisterDecorationComponents();
}
