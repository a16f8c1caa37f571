/*
 * Resolves the battle camera in steps: Load stores the object's name, OnStart finds the object,
 * and MainCameraManager finds its controller on demand.
 */
#include "battle/GameController.h"

#include "battle/CameraManager.h"
#include "platform/core/Engine.h"

rt::Ref<GameController> GameController::_instance;

bool GameController::Load(const rt::Json& props, std::string& error) {
    // The scene names its camera object: { "type": "GameController", "mainCamera": "Main Camera" }.
    if (props.contains("mainCamera")) {
        if (!props["mainCamera"].is_string()) {
            error = "\"mainCamera\" must be the camera object's name";
            return false;
        }
        mMainCameraName = props["mainCamera"].get<std::string>();
    }
    return true;
}

void GameController::OnStart() {
    // A camera that is already set wins over the configured name.
    if (!MainCamera && !mMainCameraName.empty()) MainCamera = rt::FindObject(mMainCameraName);
}

CameraManager* GameController::MainCameraManager() {
    // A failed lookup is not remembered, so the next call tries again.
    if (!_CameraManager && MainCamera) _CameraManager = MainCamera->GetComponent<CameraManager>();
    return _CameraManager.Get();
}
