/*
 * Runs the start-up sequence once and opens the lobby when three preparations have reported in.
 * OnStart() initialises the managers, then starts the platform login and the background load of
 * the main scene. Templates and server login report through EventManager events, the main scene
 * through MainSceneShown(). Each report sets its flag and calls AllOkFun(), so they may come in
 * any order.
 */
#include "app/GameManager.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "net/Helper.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "net/TesselSDK.h"
#include "platform/core/Log.h"
#include "ui/Portraits.h"
#include "ui/UIManager.h"

void GameManager::OnCreate() {
    StoreInstance(this);
    // The message name has to match the one LoadTessel() hands to Helper::Login, or the login's
    // answer finds no handler.
    OnMessage("LoadTessel_Ok", [this](const std::string& text) { LoadTessel_Ok(text); });
}

void GameManager::OnStart() {
    // A second start would register the event handlers again and repeat the login and the scene
    // load.
    if (mStarted) return;
    mStarted = true;
    rt::LogInfo("启动流程开始-->>>GameManager");
    rt::LogInfo("启动-->>>1 InitEvent");
    InitEvent();
    rt::LogInfo("启动-->>>2 PoolManager.InitPool");
    PoolManager::Instance()->InitPool();
    rt::LogInfo("启动-->>>3 ResourcesManager.InitRes");
    ResourcesManager::Instance()->InitRes();
    // Portraits drawn on an earlier start show on the load view at once; they
    // are checked against their models before the lobby opens.
    portraits::ShowStored(portraits::StoreFolder());
    rt::LogInfo("启动-->>>4 DataManager.InitData");
    DataManager::Instance()->InitData();
    rt::LogInfo("启动-->>>5 MapManager.InitMap");
    MapManager::Instance()->InitMap();
    rt::LogInfo("启动-->>>6 RoleManager.InitRole");
    RoleManager::Instance()->InitRole();
    rt::LogInfo("启动-->>>7 TesselSDK.InitSDK");
    TesselSDK::Instance()->InitSDK();
    rt::LogInfo("启动-->>>8 Helper.InitSDK");
    Helper::InitSDK();
    rt::LogInfo("启动-->>>9 LoadTessel");
    LoadTessel();
    rt::LogInfo("启动-->>>10 StartLoad");
    StartLoad();
}

void GameManager::InitEvent() {
    // The flags are cleared before the handlers are registered; clearing them afterwards could
    // wipe out a report already received.
    mPrefabsLoadIsOk = false;
    mSceneLoadIsOk = false;
    mLoginServerIsOk = false;
    EventManager::GameOn(GameStatType::LoadPrefabs_Ok, EventDele::Of<&GameManager::LoadPrefabs_Ok>(this));
    EventManager::GameOn(GameStatType::LoginServer, EventDele::Of<&GameManager::LoginServer_Ok>(this));
}

void GameManager::LoadTessel() { Helper::Login("GameManager", "LoadTessel_Ok"); }

void GameManager::LoadTessel_Ok(const std::string& _openId) {
    rt::LogInfo(rt::Cat("原生登录回调-->>>LoadTessel_Ok"));
    NetManager::Instance()->LoadNimb(_openId);
    // The answer arrives frames later; by then this object may be gone.
    rt::Ref<GameManager> self(this);
    TesselSDK::Instance()->NET_reqLogin(
            [self](const std::string& t) {
                if (self) self->NET_reqLoginCompletecb(t);
            },
            [self](const std::string& t) {
                if (self) self->NET_reqLoginErrorcb(t);
            },
            _openId);
}

// Takes only the user id from the answer and leaves mLoginServerIsOk alone, which the LoginServer
// event sets. The text is parsed twice, because "data" is read as text holding an object of its
// own: with code "0" and data {"userId":"42"}, the user id becomes 42. An answer of another shape
// is dropped and the user id stays as it was.
void GameManager::NET_reqLoginCompletecb(const std::string& _text) {
    if (_text.empty() || _text[0] != '{') return;
    auto table = Tool::AnalayJsonString(_text);
    if (!table) return;
    if (!table->ContainsKey("code") || table->Text("code") != "0" || !table->ContainsKey("data")) return;
    std::string data = table->Text("data");
    if (data.empty() || data[0] != '{') return;
    auto inner = Tool::AnalayJsonString(data);
    if (!inner || !inner->ContainsKey("userId")) return;
    Helper::SetUserId(inner->Text("userId"));
}

void GameManager::NET_reqLoginErrorcb(const std::string& /*_text*/) {}

void GameManager::StartLoad() {
    rt::Engine* engine = rt::Engine::Current();
    // Without an engine mAsyncOp stays null, which MainSceneProgress() reports as 0.
    if (!engine) return;
    mAsyncOp = engine->LoadSceneAsync("MainScene");
    // Holds the loaded scene back until AllOkFun() lets it in.
    mAsyncOp->allowSceneActivation = false;
}

void GameManager::LoadPrefabs_Ok(EventArg /*obj*/) {
    mPrefabsLoadIsOk = true;
    AllOkFun();
}

void GameManager::LoginServer_Ok(EventArg /*obj*/) {
    mLoginServerIsOk = true;
    AllOkFun();
}

void GameManager::SetMainSceneLoad() {
    mSceneLoadIsOk = true;
    AllOkFun();
}

void GameManager::AllOkFun() {
    // Called after each report, this returns until the last flag is set: with templates and scene
    // done but no login, nothing happens yet.
    if (!(mPrefabsLoadIsOk && mLoginServerIsOk && mSceneLoadIsOk)) return;
    rt::LogInfo("全部准备完成-->>>打开大厅");
    if (mAsyncOp) mAsyncOp->allowSceneActivation = true;
    // The function looks up the current account each time it is called, so it follows the
    // account's data and keeps no copy.
    SoundManager::Instance()->SetSound(
        [](const std::string& key) { return NetAccount::CurAccount().CurAccountData.GetUser_Client(key); });
    // Before any page asks for a hero's or skin's icon.
    if (rt::Engine* engine = rt::Engine::Current()) portraits::PrepareAll(*engine);
    UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr);
}
