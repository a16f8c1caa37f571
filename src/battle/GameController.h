#pragma once
// Gives access to the battle camera's controller on the scene's main camera.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class CameraManager;

class GameController : public rt::Component {
public:
    static constexpr const char* kTypeName = "GameController";
    std::string TypeName() const override { return kTypeName; }

    static rt::Ref<GameController> _instance;
    // The camera object carrying the battle camera's controller (scene set-up).
    rt::Ref<rt::SceneObject> MainCamera;

    void OnCreate() override { _instance = this; }
    void OnEnable() override { _instance = this; }
    bool Load(const rt::Json& props, std::string& error) override;
    void OnStart() override;

    // Looked up on MainCamera the first time, then cached.
    CameraManager* MainCameraManager();

private:
    rt::Ref<CameraManager> _CameraManager;
    std::string mMainCameraName;
};

// Holds the touch image of the scene.
class CanvasManager : public rt::Component {
public:
    static constexpr const char* kTypeName = "CanvasManager";
    std::string TypeName() const override { return kTypeName; }
    rt::Ref<rt::Object> TouchImg;
};

// The three values of the platform SDK's event-log call.
struct ASDClass {
    std::string eventId;
    std::string detail;
    std::string extraNum;
};
