/*
 * Ties each frame manager's class to its kTypeName text in the runtime's registry; this has to run
 * before templates naming them are loaded, because ResourcesManager drops components the registry
 * cannot create.
 */
#include "frame/FrameComponents.h"

#include "frame/CeShi.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "frame/TickManager.h"
#include "platform/core/Template.h"

void RegisterFrameComponents() {
    rt::ComponentRegistry::Register<TickManager>(TickManager::kTypeName);
    rt::ComponentRegistry::Register<PoolManager>(PoolManager::kTypeName);
    rt::ComponentRegistry::Register<ResourcesManager>(ResourcesManager::kTypeName);
    rt::ComponentRegistry::Register<SoundManager>(SoundManager::kTypeName);
    rt::ComponentRegistry::Register<CeShi>(CeShi::kTypeName);
}
