#pragma once
// The battle camera's controller: follows the player's hero from the offset
// and angles of the remote settings, exposes the camera for the field-of-view
// changes of charging, and turns hits and deaths into device vibration.

#include "data/RemoteTunables.h"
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
    void StopFollow();
    void SetCameraDelay() {}
    // The handset's vibration by what happened: a short one when the
    // player's hit lands (or a bump into a fighter begins), a long one when
    // the player dies. Nothing while the player has vibration switched off.
    enum class Vibration { Hit, Death };
    void Vibrate(Vibration kind);
    void Handheld_Vibrate();
    void Handheld_Vibrate(float time);

    glm::vec3 mFollowVec{tunables::kDefault_cameraFollow[0], tunables::kDefault_cameraFollow[1], tunables::kDefault_cameraFollow[2]};
    glm::vec3 currectOffice{0.0f};
    glm::vec3 curcamerapos{0.0f};
    bool mIsFollowBo = false;
    rt::Ref<rt::SceneObject> mFollowSp;
    glm::vec3 mEulerAngles{tunables::kDefault_cameraEulerAngles[0], tunables::kDefault_cameraEulerAngles[1],
                           tunables::kDefault_cameraEulerAngles[2]};
    float followrate = tunables::kDefault_cameraTeleport[1];
    float F_Ray_Dist = 0.0f;
    float shakeTime = tunables::kDefault_shakeTimeRange[0], shakeRange = tunables::kDefault_shakeTimeRange[1],
          cameraTeleportTime = tunables::kDefault_cameraTeleport[0], mHandheld_Vibrate_Time = tunables::kDefault_vibrateTime;
    float mFollowDelay = 0.0f;

private:
    rt::Ref<rt::Camera> mCamera;
};
