/*
 * Holds the camera at a set offset from a followed object and passes vibration requests on to
 * Helper. SetFollow reads the account's settings and jumps to the target; each late update then
 * closes part of the remaining gap until StopFollor is called or the target is gone. The settings
 * are read only in SetFollow, so a changed value waits for its next call.
 */
#include "battle/CameraManager.h"

#include "data/AccountData.h"
#include "frame/SoundManager.h"
#include "net/Helper.h"
#include "net/NetAccount.h"
#include "platform/render/Render.h"

#include <glm/geometric.hpp>

rt::Ref<CameraManager> CameraManager::_inst;

rt::Camera* CameraManager::MCamera() {
    if (!mCamera) mCamera = object().GetComponent<rt::Camera>();
    return mCamera.Get();
}

void CameraManager::SetFollow(rt::SceneObject* target) {
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    // Three floats are written from x onwards, which relies on the vector's x, y and z lying side
    // by side.
    account.GetApp_settingFloats("canera_follow", &mFollowVec.x, 3);
    account.GetApp_settingFloats("camera_eulerAngles", &mEulerAngles.x, 3);
    const float fov = account.GetApp_settingFloat("camera_fieldView", 0.0f);
    // Starts from the current values, so an element the call does not fill keeps what it had.
    float shake[2] = {shakeTime, shakeRange};
    account.GetApp_settingFloats("shakeTimeRange", shake, 2);
    shakeTime = shake[0];
    shakeRange = shake[1];
    float teleport[2] = {camerTeleportTime, followrate};
    account.GetApp_settingFloats("camerTeleport", teleport, 2);
    camerTeleportTime = teleport[0];
    followrate = teleport[1];
    mHandheld_Vibrate_Time = account.GetApp_settingFloat("Handheld_Vibrate_Time", mHandheld_Vibrate_Time);

    // 0, the fallback passed above, leaves the camera's own field of view unchanged.
    if (rt::Camera* cam = MCamera(); cam && fov > 0.0f) cam->setFieldOfView(fov);
    transform().setEulerAngles(mEulerAngles);
    mFollowSp = target;
    if (!target) {
        mIsFollowBo = false;
        return;
    }
    currectOffice = mFollowVec;
    // The offset runs from camera to target, so it is subtracted: with the target at the origin,
    // (0, -10, 6) puts the camera at (0, 10, -6).
    transform().setPosition(target->transform().position() - currectOffice);
    F_Ray_Dist = glm::length(target->transform().position() - transform().position());
    mIsFollowBo = true;
}

void CameraManager::StopFollor() {
    mIsFollowBo = false;
    mFollowSp.Reset();
}

void CameraManager::OnLateUpdate() {
    if (!mIsFollowBo || !mFollowSp) return;
    currectOffice = mFollowVec;
    glm::vec3 desired = mFollowSp->transform().position() - currectOffice;
    curcamerapos = transform().position();
    // followrate is the share of the gap closed per call, not per second: at 0.1 a gap of 10
    // shrinks to 9, then 8.1. At 1 the camera sticks to the target.
    transform().setPosition(curcamerapos + (desired - curcamerapos) * followrate);
}

void CameraManager::Shock(bool isShort) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || sound->MshakeIsUse() == 0) return;
    if (isShort) {
        Helper::VibrateShort();
    } else {
        Helper::VibrateLong();
    }
}

// The setting is in seconds and Helper gets whole milliseconds: 0.5 becomes 500.
void CameraManager::Handheld_Vibrate() { Helper::Vibrate(static_cast<int>(mHandheld_Vibrate_Time * 1000.0f)); }

void CameraManager::Handheld_Vibrate(float /*time*/) { Handheld_Vibrate(); }
