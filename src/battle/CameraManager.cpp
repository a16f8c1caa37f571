/*
 * Copies the current account's camera settings, places the camera at a fixed offset from a target
 * and closes part of the remaining gap in each late update. SetFollow has to come first, as it
 * sets the flag and the target that OnLateUpdate checks. Vibration requests are passed on to
 * Helper.
 */
#include "battle/CameraManager.h"

#include "data/AccountData.h"
#include "frame/SoundManager.h"
#include "net/Helper.h"
#include "net/NetAccount.h"
#include "platform/render/Render.h"

#include <glm/geometric.hpp>

rt::Ref<CameraManager> CameraManager::_inst;

// Searches again while the cached reference is empty, so the result can still be null and callers
// must check it.
rt::Camera* CameraManager::MCamera() {
    if (!mCamera) mCamera = object().GetComponent<rt::Camera>();
    return mCamera.Get();
}

void CameraManager::SetFollow(rt::SceneObject* target) {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    mFollowVec = {t.cameraFollow[0], t.cameraFollow[1], t.cameraFollow[2]};
    mEulerAngles = {t.cameraEulerAngles[0], t.cameraEulerAngles[1], t.cameraEulerAngles[2]};
    const float fov = t.cameraFieldView;
    shakeTime = t.shakeTimeRange[0];
    shakeRange = t.shakeTimeRange[1];
    cameraTeleportTime = t.cameraTeleport[0];
    followrate = t.cameraTeleport[1];
    mHandheld_Vibrate_Time = t.vibrateTime;

    if (rt::Camera* cam = MCamera(); cam && fov > 0.0f) cam->setFieldOfView(fov);
    transform().setEulerAngles(mEulerAngles);
    mFollowSp = target;
    // A null target still gets the settings and angles above; only the following is switched off.
    if (!target) {
        mIsFollowBo = false;
        return;
    }
    currectOffice = mFollowVec;
    transform().setPosition(target->transform().position() - currectOffice);
    F_Ray_Dist = glm::length(target->transform().position() - transform().position());
    mIsFollowBo = true;
}

void CameraManager::StopFollow() {
    mIsFollowBo = false;
    mFollowSp.Reset();
}

void CameraManager::OnLateUpdate() {
    if (!mIsFollowBo || !mFollowSp) return;
    currectOffice = mFollowVec;
    glm::vec3 desired = mFollowSp->transform().position() - currectOffice;
    curcamerapos = transform().position();
    // Moves by a share of the gap: at a rate of 0.25 a gap of 8 units shrinks to 6, so the camera
    // slows as it closes in.
    transform().setPosition(curcamerapos + (desired - curcamerapos) * followrate);
}

void CameraManager::Vibrate(Vibration kind) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || sound->MshakeIsUse() == 0) return;
    if (kind == Vibration::Hit) {
        Helper::VibrateShort();
    } else {
        Helper::VibrateLong();
    }
}

void CameraManager::Handheld_Vibrate() { Helper::Vibrate(static_cast<int>(mHandheld_Vibrate_Time * 1000.0f)); }

void CameraManager::Handheld_Vibrate(float /*time*/) { Handheld_Vibrate(); }
