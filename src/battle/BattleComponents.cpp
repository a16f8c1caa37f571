/*
 * Enters the battle's component classes in the registry under their own kTypeName and leaves the
 * decorations to their own function. A class missing from both cannot be created by name from a
 * scene.
 */
#include "battle/BattleComponents.h"

#include "battle/CameraManager.h"
#include "battle/Decorations.h"
#include "battle/GameController.h"
#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "platform/core/Template.h"

void RegisterBattleComponents() {
    rt::ComponentRegistry::Register<CameraManager>(CameraManager::kTypeName);
    rt::ComponentRegistry::Register<GameController>(GameController::kTypeName);
    rt::ComponentRegistry::Register<CanvasManager>(CanvasManager::kTypeName);
    rt::ComponentRegistry::Register<MapManager>(MapManager::kTypeName);
    rt::ComponentRegistry::Register<RoleManager>(RoleManager::kTypeName);
    RegisterDecorationComponents();
}
