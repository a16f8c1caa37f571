#include "app/Boot.h"

#include "app/GameManager.h"
#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "frame/TextManager.h"
#include "frame/TickManager.h"
#include "net/NetManager.h"
#include "net/TesselSDK.h"
#include "platform/core/Template.h"
#include "ui/UIManager.h"

namespace {

// The one place a manager is made: adopts the one a scene carries, else makes
// an object named after it. Its OnCreate stores it and makes it persistent.
template <typename T>
void Make() {
    if (T::Existing()) return;
    rt::CreateObject(T::kTypeName)->template AddComponent<T>();
}

}  // namespace

void RegisterBootComponents() { rt::ComponentRegistry::Register<GameManager>(GameManager::kTypeName); }

void CreateManagers(ManagerSet upTo) {
    Make<TextManager>();
    Make<TickManager>();
    Make<PoolManager>();
    Make<ResourcesManager>();
    Make<SoundManager>();
    Make<DataManager>();
    Make<MapManager>();
    Make<RoleManager>();
    if (upTo == ManagerSet::Battle) return;
    Make<NetManager>();
    Make<TesselSDK>();
    if (upTo == ManagerSet::Network) return;
    Make<UIManager>();
}
