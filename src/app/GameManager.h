#pragma once
// The boot object, carried by the boot scene. Once every manager exists
// (CreateManagers, src/app/Boot.h) it starts them in a fixed order, starts the
// three preparations (templates, login, background load of the main scene)
// and opens the lobby once all three have reported success. The load view
// sees it as BootProgress.

#include "frame/BootProgress.h"
#include "frame/EventManager.h"
#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <memory>
#include <string>

class GameManager : public rt::Component, public BootProgress, public ManagerInstance<GameManager> {
public:
    static constexpr const char* kTypeName = "GameManager";
    std::string TypeName() const override { return kTypeName; }

    void OnCreate() override;
    // The start-up sequence runs once, when the boot object is first enabled
    // and every object of the first scene exists.
    void OnStart() override;

    void InitEvent();
    void LoadTessel();
    void LoadTessel_Ok(const std::string& _openId);
    void NET_reqLoginCompletecb(const std::string& _text);
    void NET_reqLoginErrorcb(const std::string& _text);
    void StartLoad();
    void LoadPrefabs_Ok(EventArg obj);
    void LoginServer_Ok(EventArg obj);
    void SetMainSceneLoad();
    float MainSceneProgress() const override { return mAsyncOp ? mAsyncOp->progress() : 0.0f; }
    bool LoggedIn() const override { return mLoginServerIsOk; }
    void MainSceneShown() override { SetMainSceneLoad(); }
    void AllOkFun();
    void InitGame() {}
    void SetUserId() {}

    bool mPrefabsLoadIsOk = false;
    bool mLoginServerIsOk = false;
    bool mSceneLoadIsOk = false;
    std::shared_ptr<rt::SceneLoad> mAsyncOp;

private:
    bool mStarted = false;
};
