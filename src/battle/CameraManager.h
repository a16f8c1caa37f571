#pragma once
// The battle camera's controller: follows the player's hero from the offset
// and angles of the remote settings, exposes the camera for the field-of-view
// changes of charging, and turns hits and deaths into device vibration.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>

namespace rt {
class Camera;
}

class CameraManager : public rt::Component {
public:
    static constexpr const char* kTypeName = "CameraManager";
    std::string TypeName() const override { return kTypeName; }

    static rt::Ref<CameraManager> _inst;
    static CameraManager* Instance() { return _inst.Get(); }

    void OnCreate() override { _inst = this; }
    void OnLateUpdate() override;

    // The camera on this object (fighters read and write its field of view).
    rt::Camera* MCamera();

    void SetFollow(rt::SceneObject* target);
    void StopFollor();
    void SetCameraDelay() {}
    void Shock(bool isShort);
    void Handheld_Vibrate();
    void Handheld_Vibrate(float time);

    glm::vec3 mFollowVec{0.0f, -9.0f, 8.0f};
    glm::vec3 currectOffice{0.0f};
    glm::vec3 curcamerapos{0.0f};
    bool mIsFollowBo = false;
    rt::Ref<rt::SceneObject> mFollowSp;
    glm::vec3 mEulerAngles{50.0f, 0.0f, 0.0f};
    float followrate = 0.9f;
    float F_Ray_Dist = 0.0f;
    float shakeTime = 0.2f, shakeRange = 0.3f, camerTeleportTime = 0.2f, mHandheld_Vibrate_Time = 0.3f;
    float mFollowDelay = 0.0f;

private:
    rt::Ref<rt::Camera> mCamera;
};
