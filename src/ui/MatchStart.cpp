#include "ui/MatchStart.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/Tool.h"
#include "frame/EventManager.h"
#include "net/KeptCalls.h"
#include "net/NetManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

MatchStart& MatchStart::Get() {
    if (rt::SceneObject* o = rt::FindObject(kTypeName)) {
        if (auto* m = o->GetComponent<MatchStart>()) return *m;
    }
    rt::SceneObject* o = rt::CreateObject(kTypeName);
    o->SetPersistent();
    return *o->AddComponent<MatchStart>();
}

// Looks the object up without creating it, unlike Get, so merely asking has no side effect; no
// object means no start is under way.
bool MatchStart::Busy() {
    rt::SceneObject* o = rt::FindObject(kTypeName);
    MatchStart* m = o ? o->GetComponent<MatchStart>() : nullptr;
    return m && m->mBusy;
}

void MatchStart::GameStart() {
    if (Busy()) return;
    MatchStart& me = Get();
    me.mBusy = true;
    rt::Ref<MatchStart> self(&me);
    // A kept report of an earlier match must reach the backend before a new
    // start closes that match's play.
    kept_calls::ResendKept();
    NetManager::Instance()->Send<calls::GameStart>(
        [self](const CallResult& answer) {
            if (MatchStart* m = self.Get()) m->mBusy = false;
            if (!answer.ok) {
                rt::LogWarn(rt::Cat("开始游戏失败-->>>", answer.body ? answer.message : std::string("网络异常")));
                lobby::ToastFailure(answer, Tr("toast.start_failed"));
                return;
            }
            RoleManager::Instance()->Match().playId = answer.Text("play_id");
            OpenMatch();
        },
        0);
}

void MatchStart::OpenMatch() {
    if (Busy()) return;
    if (UIManager::HasRegisteredView(UIViewType::UIMatchView)) {
        UIManager::Instance()->ShowViewUI(UIViewType::UIMatchView, nullptr);
        return;
    }
    MatchStart& me = Get();
    me.mBusy = true;
    me.StartRoutine(me.SetUpMatch());
}

rt::Routine MatchStart::SetUpMatch() {
    rt::LogInfo("开始游戏-->>>布置对局");
    MapManager::Instance()->ClearMap();
    co_await rt::NextFrame();
    RoleManager::Instance()->SetRoleData();
    // The map routine spawns the fighters a frame after fetching the map; a
    // map that never comes (a missing template, logged by the loader) takes
    // the player back to the lobby rather than leaving an empty arena.
    for (int frame = 0; !MapManager::Instance()->MMainRoleSp(); ++frame) {
        if (frame >= kSpawnFrames) {
            rt::LogError("开始游戏-->>>地图没有布置出来,返回大厅");
            MapManager::Instance()->ClearMap();
            UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr);
            mBusy = false;
            co_return;
        }
        co_await rt::NextFrame();
    }
    co_await rt::NextFrame();
    rt::LogInfo(rt::Cat("开始游戏-->>>对局开始, 角色数-->>>", RoleManager::Instance()->MBirthRoleIdAndDataList().size()));
    // The battle page goes up as the match view would open it; it starts the match.
    UIManager::Instance()->ShowViewUI(UIViewType::UIGameInView, nullptr);
    co_await rt::NextFrame();
    mBusy = false;
    EventManager::GameRun(GameStatType::RunGame);
}
