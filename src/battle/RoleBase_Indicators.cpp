#include "battle/RoleBase.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase_Detail.h"
#include "frame/PoolManager.h"
#include "platform/render/Render.h"

#include <cmath>

// Indicators: the aiming arrow under the hero, the skill-ready effect and the
// camera's field of view while charging.

using namespace rolebase_detail;

// ---- indicator, skill-ready effect, field of view ----------------------------------

void RoleBase::ShowRoleDownJianTou(const std::string& name, bool isShow, float size, float sp, int skillIndex) {
    if (!mIsMainRole || mJianTouRange == size) return;
    const glm::vec3 s = transform().localScale();
    auto perAxis = [&](float v) {
        return glm::vec3(s.x != 0 ? v / s.x : v, s.y != 0 ? v / s.y : v, s.z != 0 ? v / s.z : v);
    };
    if (!mRoleDownJianTou) {
        rt::SceneObject* o = PoolManager::Instance()->GetPrefabs("roleFeature_jiantou", true);
        if (!o) return;
        o->transform().SetParent(&transform(), false);
        o->transform().setLocalPosition(glm::vec3(0, 0.2f, 0));
        o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        o->transform().setLocalScale(perAxis(size));
        mRoleDownJianTou = o;
        mJianTouRange = 0;
    }
    rt::SceneObject* ind = mRoleDownJianTou.Get();
    if (name != mRoleDownJianTouName && !name.empty()) {
        mRoleDownJianTouName = name;
        SetRoleDownJianTouName();
    }
    if (isShow) {
        float speed = sp;
        if (ind->activeSelf() && size < mJianTouRange) speed = -std::fabs(sp);
        if (!ind->activeSelf()) {
            ind->SetActive(true);
            mJianTouRange = size;
        }
        mJianTouRange += speed * kStep;
        if ((speed > 0 && mJianTouRange >= size) || (speed < 0 && mJianTouRange <= size)) mJianTouRange = size;
    } else {
        mJianTouRange = size;
        if (ind->activeSelf()) {
            ind->SetActive(false);
            mJianTouRange = 0;
            mRoleDownJianTouName.clear();
        }
    }
    ind->transform().setLocalScale(perAxis(mJianTouRange));
    ShowRoleDownJianTou_CallFun(isShow, skillIndex);
}

void RoleBase::SetRoleDownJianTouName() {
    if (!mRoleDownJianTou) return;
    rt::Transform* holder = mRoleDownJianTou->transform().Find("jiantou");
    if (!holder) return;
    for (rt::Transform* child : holder->children()) child->object().SetActive(child->object().name() == mRoleDownJianTouName);
}

void RoleBase::RemoveRoleDownJianTou() {
    if (mRoleDownJianTou) rt::Destroy(mRoleDownJianTou.Get());
    mRoleDownJianTou.Reset();
}

rt::Routine RoleBase::HideSkillReadyAfter(float seconds) {
    co_await rt::WaitSeconds(seconds);
    if (!mRoleIsDie && mRolesKillCanUseFx && mRolesKillCanUseFx->activeSelf()) mRolesKillCanUseFx->SetActive(false);
}

void RoleBase::ShowRolesKillCanUse(int level) {
    if (!mRolesKillCanUseFx) {
        rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Fx_useSkill", true);
        if (!fx) return;
        fx->transform().SetParent(&transform(), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        mRolesKillCanUseFx = fx;
        mRolesKillCanUseFxIsShow = level;
        StartRoutine(HideSkillReadyAfter(0.5f));
        return;
    }
    if (!mRolesKillCanUseFx->activeSelf() && level != mRolesKillCanUseFxIsShow) {
        mRolesKillCanUseFxIsShow = level;
        mRolesKillCanUseFx->SetActive(true);
        StartRoutine(HideSkillReadyAfter(0.5f));
    }
}

void RoleBase::CloseRolesKillCanUse() {
    if (mRolesKillCanUseFx && mRolesKillCanUseFx->activeSelf()) mRolesKillCanUseFx->SetActive(false);
}

void RoleBase::RemoveRolesKillCanUse() {
    if (mRolesKillCanUseFx) rt::Destroy(mRolesKillCanUseFx.Get());
    mRolesKillCanUseFx.Reset();
}

void RoleBase::SetCameraFieldOfView() {
    if (!mIsMainRole || !mCameraFOV_IsUser) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    float fov = cam->fieldOfView();
    if (mMouseIsDown) {
        mCameraFOV_UpSp_add_timeTing = 0;
        fov += mCameraFOV_DownSp * kStep;
        if (fov >= mCameraFOV_Down) {
            fov = mCameraFOV_Down;
            mCameraFOV_IsUser = false;
        }
    } else {
        mCameraFOV_UpSp_add_timeTing += kStep;
        if (mCameraFOV_UpSp_add_timeTing < mCameraFOV_UpSp_add_time) {
            mCameraFOV_UpSp = mCameraFOV_UpSp_start + mCameraFOV_UpSp_add_timeTing * mCameraFOV_UpSp_add;
        }
        fov -= mCameraFOV_UpSp * kStep;
        if (fov <= mCameraFOV_Up) {
            fov = mCameraFOV_Up;
            mCameraFOV_IsUser = false;
        }
    }
    mCameraFOV = fov;
    cam->setFieldOfView(fov);
}

void RoleBase::SetSetCameraFieldOfViewSkill3() {
    if (!mIsMainRole) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    cam->setFieldOfView(std::min(cam->fieldOfView() + mCameraFOV_DownSp * kStep, mCameraFOV_DownSkill3));
}
