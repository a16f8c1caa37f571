#include "battle/CameraManager.h"

#include "data/AccountData.h"
#include "frame/SoundManager.h"
#include "net/Helper.h"
#include "net/NetAccount.h"
#include "platform/render/Render.h"

#include <glm/geometric.hpp>

#include <cstdlib>
#include <sstream>
#include <vector>

rt::Ref<CameraManager> CameraManager::_inst;

namespace {

// "a;b;c" as floats; missing or bad pieces stay as they were.
void ReadFloats(const std::string& text, float* out, int n) {
    if (text.empty() || text == "0") return;
    std::stringstream ss(text);
    std::string piece;
    for (int i = 0; i < n && std::getline(ss, piece, ';'); ++i) {
        char* end = nullptr;
        float v = std::strtof(piece.c_str(), &end);
        if (end != piece.c_str()) out[i] = v;
    }
}

}  // namespace

rt::Camera* CameraManager::MCamera() {
    if (!mCamera) mCamera = object().GetComponent<rt::Camera>();
    return mCamera.Get();
}

void CameraManager::SetFollow(rt::SceneObject* target) {
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    ReadFloats(account.GetApp_setting("canera_follow"), &mFollowVec.x, 3);
    ReadFloats(account.GetApp_setting("camera_eulerAngles"), &mEulerAngles.x, 3);
    float fov = 0.0f;
    ReadFloats(account.GetApp_setting("camera_fieldView"), &fov, 1);
    float shake[2] = {shakeTime, shakeRange};
    ReadFloats(account.GetApp_setting("shakeTimeRange"), shake, 2);
    shakeTime = shake[0];
    shakeRange = shake[1];
    float teleport[2] = {camerTeleportTime, followrate};
    ReadFloats(account.GetApp_setting("camerTeleport"), teleport, 2);
    camerTeleportTime = teleport[0];
    followrate = teleport[1];
    ReadFloats(account.GetApp_setting("Handheld_Vibrate_Time"), &mHandheld_Vibrate_Time, 1);

    if (rt::Camera* cam = MCamera(); cam && fov > 0.0f) cam->setFieldOfView(fov);
    transform().setEulerAngles(mEulerAngles);
    mFollowSp = target;
    if (!target) {
        mIsFollowBo = false;
        return;
    }
    currectOffice = mFollowVec;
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

void CameraManager::Handheld_Vibrate() { Helper::Vibrate(static_cast<int>(mHandheld_Vibrate_Time * 1000.0f)); }

void CameraManager::Handheld_Vibrate(float /*time*/) { Handheld_Vibrate(); }
