#include "app/QuickMatch.h"

#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "app/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "ui/MatchStart.h"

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
        GameManager* gm = GameManager::Existing();
        return mPrefabs && mLogin && gm && gm->mSceneLoadIsOk && gm->mAsyncOp && gm->mAsyncOp->isDone();
    });
    // The stage names a mission of the configuration, known only now.
    const int stage = RoleManager::Instance()->mStageOverride;
    const int missions = DataManager::Instance()->MissionCount();
    if (stage >= missions) {
        rt::ReportError("arena", rt::Cat("--stage ", stage, ": the configuration has ", missions,
                                         " missions, so stages 0 to ", missions - 1));
        rt::Engine::Current()->RequestQuit(2);
        co_return;
    }
    rt::LogInfo("快速开始-->>>开始游戏");
    // As the lobby's start button: the game start (its play id is what the
    // result page reports), then the match view.
    MatchStart::GameStart();
}

void StartQuickMatch(int stage, int hero) {
    RoleManager::Instance()->mStageOverride = stage;
    RoleManager::Instance()->mHeroOverride = hero;
    rt::SceneObject* o = rt::CreateObject("QuickMatch");
    o->AddComponent<QuickMatch>();
}
