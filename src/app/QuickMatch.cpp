#include "app/QuickMatch.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "frame/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ui/UIManager.h"

void QuickMatch::OnCreate() {
    object().SetPersistent();
    EventManager::GameOn(GameStatType::LoadPrefabs_Ok, EventDele::Of<&QuickMatch::LoadPrefabs_Ok>(this));
    EventManager::GameOn(GameStatType::LoginServer, EventDele::Of<&QuickMatch::LoginServer_Ok>(this));
    StartRoutine(Run());
}

void QuickMatch::OnDestroy() {
    EventManager::GameOff(GameStatType::LoadPrefabs_Ok, EventDele::Of<&QuickMatch::LoadPrefabs_Ok>(this));
    EventManager::GameOff(GameStatType::LoginServer, EventDele::Of<&QuickMatch::LoginServer_Ok>(this));
}

rt::Routine QuickMatch::Run() {
    // Everything the lobby waits for, and the main scene (camera, light) active.
    co_await rt::WaitUntil([this] {
        GameManager* gm = GameManager::Instance();
        return mPrefabs && mLogin && gm && gm->mSceneLoadIsOk && gm->mAsyncOp && gm->mAsyncOp->isDone();
    });
    rt::LogInfo("快速开始-->>>布置对局");
    MapManager::Instance()->ClearMap();
    co_await rt::NextFrame();
    RoleManager::Instance()->SetRoleData();
    // The map routine spawns the fighters a frame after fetching the map.
    co_await rt::WaitUntil([] { return MapManager::Instance()->MMainRoleSp() != nullptr; });
    co_await rt::NextFrame();
    rt::LogInfo(rt::Cat("快速开始-->>>对局开始, 角色数-->>>", RoleManager::Instance()->MBirthtRoleIdAndDataList().size()));
    // The battle page goes up as the match view would open it; it starts the match.
    UIManager::Instance()->ShowViewUI(UIViewType::UIGameInView, nullptr);
    co_await rt::NextFrame();
    EventManager::GameRun(GameStatType::RunGame);
}

void StartQuickMatch(int stage) {
    RoleManager::Instance()->mStageOverride = stage;
    rt::SceneObject* o = rt::CreateObject("QuickMatch");
    o->AddComponent<QuickMatch>();
}
