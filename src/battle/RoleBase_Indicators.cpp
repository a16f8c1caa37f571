/*
 * Draws the marks attached to a fighter and eases the camera's field of view for the player. The
 * arrow, ready effect and ring are taken from the pool on first use, parented to the fighter and
 * kept in mMarks until their remove method destroys them. AimLength stores the width and shape
 * that ShowRoleDownJianTou later uses for the arrow, so it has to run first. The field of view
 * moves while the easing flag is set, and the flag clears itself at the limit.
 */
#include "battle/RoleBase.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase_Detail.h"
#include "battle/RoleSkillBase.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "platform/render/Render.h"

#include <cmath>

// Indicators: the aiming arrow under the hero, the skill-ready effect, the
// player's ground ring and the camera's field of view while charging.

using namespace rolebase_detail;

// ---- indicator, skill-ready effect, field of view ----------------------------------

void RoleBase::ShowRoleDownJianTou(const std::string& name, bool isShow, float size, float sp, int skillIndex) {
    // Once the arrow has reached the wanted size, further calls stop here. A hidden arrow has
    // range 0, so asking for size 0 does nothing either.
    if (!mId.isMain || mMarks.arrowRange == size) return;
    const glm::vec3 s = transform().localScale();
    // Cancels the fighter's own scale so that sizes are in world units: size 6 under a scale of 2
    // becomes 3. An axis scaled to zero keeps the plain value, avoiding a division by zero.
    auto perAxis = [&](float v) {
        return glm::vec3(s.x != 0 ? v / s.x : v, s.y != 0 ? v / s.y : v, s.z != 0 ? v / s.z : v);
    };
    if (!mMarks.arrow) {
        rt::SceneObject* o = PoolManager::Instance()->GetPrefabs("roleFeature_jiantou", true);
        if (!o) return;
        o->transform().SetParent(&transform(), false);
        o->transform().setLocalPosition(glm::vec3(0, 0.2f, 0));
        o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        o->transform().setLocalScale(perAxis(size));
        mMarks.arrow = o;
        mMarks.arrowRange = 0;
    }
    rt::SceneObject* ind = mMarks.arrow.Get();
    if (name != mMarks.arrowName && !name.empty()) {
        mMarks.arrowName = name;
        SetRoleDownJianTouName();
    }
    if (isShow) {
        float speed = sp;
        // A visible arrow that is too long shrinks at the same rate. From 6 to 4 at speed 10 it
        // loses 0.3 a step, and the seventh step would pass 4, so it is set to exactly 4.
        if (ind->activeSelf() && size < mMarks.arrowRange) speed = -std::fabs(sp);
        if (!ind->activeSelf()) {
            ind->SetActive(true);
            // An arrow that was hidden appears at full size; growing and shrinking apply to later
            // changes.
            mMarks.arrowRange = size;
        }
        mMarks.arrowRange += speed * kStep;
        if ((speed > 0 && mMarks.arrowRange >= size) || (speed < 0 && mMarks.arrowRange <= size)) mMarks.arrowRange = size;
    } else {
        mMarks.arrowRange = size;
        if (ind->activeSelf()) {
            ind->SetActive(false);
            mMarks.arrowRange = 0;
            // Forgetting the name makes the next show select the matching child again.
            mMarks.arrowName.clear();
        }
    }
    ind->transform().setLocalScale(perAxis(mMarks.arrowRange));
    // A path's arrow is authored one unit wide: under the uniform scale its
    // holder narrows it to the path's own width.
    if (rt::Transform* holder = ind->transform().Find("jiantou")) {
        // With a width of 1.5 and a range of 6 the holder gets 0.25, which the parent's scale of 6
        // turns back into 1.5. The range test also guards the division.
        const bool narrow = mMarks.aimIsPath && mMarks.arrowRange > 0 && mMarks.aimWidth > 0;
        holder->setLocalScale(glm::vec3(narrow ? mMarks.aimWidth / mMarks.arrowRange : 1.0f, 1.0f, 1.0f));
    }
    ShowRoleDownJianTou_CallFun(isShow, skillIndex);
}

// Returns how far the slot's skill reaches and, as a side effect, records the arrow's width and
// shape. Without a skill object the configured range is used and the path flag is cleared, which
// leaves the old width unused.
float RoleBase::AimLength(int slot) {
    if (!mId.isMain) return 0.0f;
    RoleSkillBase* skill = MRoleSkill(slot);
    if (!skill) {
        mMarks.aimIsPath = false;
        return MSkillConfig(slot)._fx_range;
    }
    const RoleSkillBase::Reach reach = skill->ReachNow();
    mMarks.aimWidth = reach.width;
    mMarks.aimIsPath = static_cast<RoleSkillBase::AimShape>(skill->MSkillConfig()._skill_yuanType) ==
                       RoleSkillBase::AimShape::ahead;
    return reach.length;
}

void RoleBase::SetRoleDownJianTouName() {
    if (!mMarks.arrow) return;
    rt::Transform* holder = mMarks.arrow->transform().Find("jiantou");
    if (!holder) return;
    for (rt::Transform* child : holder->children()) child->object().SetActive(child->object().name() == mMarks.arrowName);
}

void RoleBase::RemoveRoleDownJianTou() {
    if (mMarks.arrow) rt::Destroy(mMarks.arrow.Get());
    mMarks.arrow.Reset();
}

rt::Routine RoleBase::HideSkillReadyAfter(float seconds) {
    co_await rt::WaitSeconds(seconds);
    // Everything is tested again after the wait, since the fighter may have died or the effect may
    // have been removed or hidden meanwhile.
    if (!mId.isDead && mMarks.ready && mMarks.ready->activeSelf()) mMarks.ready->SetActive(false);
}

void RoleBase::ShowRolesKillCanUse(int level) {
    if (!mMarks.ready) {
        rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Fx_useSkill", true);
        if (!fx) return;
        fx->transform().SetParent(&transform(), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        mMarks.ready = fx;
        mMarks.readyLevel = level;
        StartRoutine(HideSkillReadyAfter(0.5f));
        return;
    }
    // The effect plays once per level, so repeated calls with the same level do nothing.
    // CloseRolesKillCanUse sets the stored level to 0, which lets that level show again.
    if (!mMarks.ready->activeSelf() && level != mMarks.readyLevel) {
        mMarks.readyLevel = level;
        mMarks.ready->SetActive(true);
        StartRoutine(HideSkillReadyAfter(0.5f));
    }
}

void RoleBase::CloseRolesKillCanUse() {
    mMarks.readyLevel = 0;
    if (mMarks.ready && mMarks.ready->activeSelf()) mMarks.ready->SetActive(false);
}

void RoleBase::RemoveRolesKillCanUse() {
    if (mMarks.ready) rt::Destroy(mMarks.ready.Get());
    mMarks.ready.Reset();
}

void RoleBase::ShowPlayerRing() {
    // The stored handle keeps a second call from adding another ring.
    if (!mId.isMain || mMarks.ring) return;
    rt::SceneObject* o = PoolManager::Instance()->GetPrefabs(ResourcesManager::Instance()->MRoleFeature_playerRing(), true);
    if (!o) return;
    o->transform().SetParent(&transform(), false);
    o->transform().setLocalPosition(glm::vec3(0, 0.05f, 0));
    o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    // World size whatever the fighter's own scale.
    const glm::vec3 s = transform().localScale();
    o->transform().setLocalScale(glm::vec3(s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1, s.z != 0 ? 1 / s.z : 1));
    mMarks.ring = o;
}

void RoleBase::RemovePlayerRing() {
    if (mMarks.ring) rt::Destroy(mMarks.ring.Get());
    mMarks.ring.Reset();
}

void RoleBase::EaseFieldOfView() { mFov.easing = true; }

// Advances one step towards the wide limit while the touch is down and towards the narrow one
// after release. Does nothing until EaseFieldOfView sets the flag again once a limit is reached.
void RoleBase::SetCameraFieldOfView() {
    if (!mId.isMain || !mFov.easing) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    float fov = cam->fieldOfView();
    if (mTouch.isDown) {
        // Clearing the time while the touch is held makes the next release begin at the starting
        // speed.
        mFov.upTime = 0;
        fov += MRoleConfig()._CameraFOV_DownSp * kStep;
        if (fov >= MRoleConfig()._CameraFOV_Down) {
            fov = MRoleConfig()._CameraFOV_Down;
            mFov.easing = false;
        }
    } else {
        mFov.upTime += kStep;
        // The return speeds up until the set time, then keeps its last speed. With start 10 and
        // add 20, the speed at 0.3 seconds is 16, which takes 0.48 off in that step.
        if (mFov.upTime < MRoleConfig()._CameraFOV_UpSp_add_time) {
            mFov.upSp = MRoleConfig()._CameraFOV_UpSp_start + mFov.upTime * MRoleConfig()._CameraFOV_UpSp_add;
        }
        fov -= mFov.upSp * kStep;
        if (fov <= MRoleConfig()._CameraFOV_Up) {
            fov = MRoleConfig()._CameraFOV_Up;
            mFov.easing = false;
        }
    }
    cam->setFieldOfView(fov);
}

void RoleBase::SetSetCameraFieldOfViewSkill3() {
    if (!mId.isMain) return;
    CameraManager* cm = CameraManager::Instance();
    rt::Camera* cam = cm ? cm->MCamera() : nullptr;
    if (!cam) return;
    // Works without the easing flag and widens by one step per call, up to the third skill's own
    // limit. A wider view is brought down to that limit at once.
    cam->setFieldOfView(std::min(cam->fieldOfView() + MRoleConfig()._CameraFOV_DownSp * kStep, MRoleConfig()._CameraFOV_DownSkill3));
}
