/*
 * Moves a skill's effect object, strikes what its trigger touches and hands it back to the pool. A
 * physics step runs OnFixedStep, OnUpdateFun, MoveFun and MoveIngFun in turn, while contacts
 * arrive through OnTriggerEnter; both stop at once when mIsArmed is false. The SetSkillFx forms
 * fill in the flight and damage values, then call ArmCommon, which needs the radius already set.
 * Expiry, a destroying hit and the end of the match all leave through MoveEndFun.
 */
#include "battle/RoleSkillFx.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "data/Tool.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

#include <algorithm>

// ---- creation ------------------------------------------------------------------

void RoleSkillFx::OnCreate() {
    // Subscribed for the component's whole life, not per arming, so an effect idle in the pool
    // hears EndGame too; Event_EndGame therefore tests mIsArmed.
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&RoleSkillFx::Event_EndGame>(this));
    MapManager* map = MapManager::Instance();
    mAtkRayNum = map->mAtkDelayTime_fx;
    mRayLayerNum = MapManager::Mask({map->RayLayer_role(), map->RayLayer_obstacle_move()});
    // Clearing the list keeps this capacity, so re-arming allocates nothing until a use touches
    // more than 16 colliders.
    mCurAtkCollider.reserve(16);
}

void RoleSkillFx::OnDestroy() {
    EventManager::GameOff(GameStatType::EndGame, EventDele::Of<&RoleSkillFx::Event_EndGame>(this));
}

void RoleSkillFx::DropOther(rt::SceneObject& obj) {
    for (const auto& c : obj.components()) {
        // The cast matches every class derived from RoleSkillFx, so Attach adds its new component
        // with no older kind left to move or strike beside it.
        if (dynamic_cast<RoleSkillFx*>(c.get())) rt::Destroy(c.get());
    }
}

void RoleSkillFx::Event_EndGame(EventArg) {
    if (mIsArmed) MoveEndFun();
}

void RoleSkillFx::OnPoolReturn() {
    // Only the flags are cleared: going through MoveEndFun here would ask the pool to take back an
    // object it is already taking.
    mIsArmed = false;
    mRoleIsMove = false;
}

// ---- carrier links -------------------------------------------------------------

rt::Animator* RoleSkillFx::MCurAni() {
    if (!mCurAni) mCurAni = object().GetComponentInChildren<rt::Animator>(true);
    return mCurAni.Get();
}

rt::Rigidbody* RoleSkillFx::MCurRig() {
    if (!mCurRig) mCurRig = object().GetComponent<rt::Rigidbody>();
    return mCurRig.Get();
}

rt::SphereCollider* RoleSkillFx::MCurColl() {
    // mCollLooked remembers a failed search too, so a template without a sphere is searched once
    // and not at each arming.
    if (!mCurColl && !mCollLooked) {
        mCollLooked = true;
        mCurColl = object().GetComponent<rt::SphereCollider>();
    }
    return mCurColl.Get();
}

// ---- arming --------------------------------------------------------------------

void RoleSkillFx::SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) {
    SetSkillFx(role, config, type, false);
}

void RoleSkillFx::SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type, bool isDestroyed) {
    mRoleBase = role;
    if (role) {
        mRoleIsMain = role->MIsMainRole();
        mRoleID = role->MRoleID();
        mRoleKing = role->RoleKing();
        // Read once at arming: the caster turning later does not bend the flight.
        mRoleMoveDir = role->transform().forward();
        mRole_atk_add = role->MRoleAtkAdd();
    }
    mSkillType = type;
    mRoleMoveSp = config._ThrowSkill_spAdd;
    mRoleMoveSpAdd = config._ThrowSkill_spAddAcc;
    mSkill_spAddAcc_time = config._ThrowSkill_spAddAcc_time;
    // mSkillTimeTing is what MoveFun counts down; mSkillTime keeps the full life.
    mSkillTime = mSkillTimeTing = config._ThrowSkill_time;
    mSkillRadius = config._ThrowSkill_radius;
    mSkillAtk = config._skill_atk;
    mSkillAngle = config._ThrowSkill_angle;
    mCollider_obstacle_add = config._collider_obstacle_add;
    ArmCommon(isDestroyed);
}

void RoleSkillFx::SetSkillFx(bool isMainRole, const std::string& roleID, RoleKingType roleKing,
                             const glm::vec3& forward, std::span<const float> attackAdds, RoleSkillType type,
                             float spAdd, float spAddAcc, float spAddAcc_time, float time, float radius, float atk,
                             float angle, float obstacleAdd, bool isDestroyed) {
    // With no caster to compare colliders against, only the ID test in ColliderAtkFun keeps the
    // effect from striking its owner.
    mRoleBase.Reset();
    mRoleID = roleID;
    mRoleKing = roleKing;
    mSkillType = type;
    // Dropping y keeps the flight level. The result is not rescaled, so the speed is exact only
    // for a level forward of length 1.
    mRoleMoveDir = glm::vec3(forward.x, 0.0f, forward.z);
    mRoleMoveSp = spAdd;
    mRoleMoveSpAdd = spAddAcc;
    mSkill_spAddAcc_time = spAddAcc_time;
    mSkillTime = mSkillTimeTing = time;
    mSkillAtk = atk;
    mSkillRadius = radius;
    // Zeroed first because the span may be short: two values a and b give {a, b, 0, 0}, and values
    // past the fourth are ignored.
    mRole_atk_add = {0, 0, 0, 0};
    std::copy_n(attackAdds.begin(), std::min<std::size_t>(attackAdds.size(), 4), mRole_atk_add.begin());
    mSkillAngle = angle;
    mCollider_obstacle_add = obstacleAdd;
    mRoleIsMain = isMainRole;
    ArmCommon(isDestroyed);
}

void RoleSkillFx::ArmCommon(bool isDestroyed) {
    mCurAtkCollider.clear();
    mAtkIsDestroyed = isDestroyed;
    mRoleIsMove = true;
    mSkill_timer = 0;
    mSkill_spTimer = 0;
    // Must come before the collider check, since MoveEndFun does nothing on a disarmed effect.
    mIsArmed = true;
    if (rt::SphereCollider* c = MCurColl()) {
        c->setRadius(mSkillRadius);
        return;
    }
    // Without a trigger sphere the effect can strike nothing: said once,
    // and the object goes back at once so the skill still ends cleanly.
    rt::LogError(rt::Cat("技能特效没有触发球--》》》", object().name()));
    MoveEndFun();
}

void RoleSkillFx::UpdateAtkCollider() { mCurAtkCollider.clear(); }

// ---- flight ----------------------------------------------------------------------

void RoleSkillFx::OnFixedStep() {
    if (!mIsArmed) return;
    if (!RoleBase::GameRuns()) {
        // A pause holds the effect where it is. Any other state means the
        // match is over or gone: a flying effect left armed would stand there
        // for good, since nothing else returns it. A carried one belongs to
        // its skill, which takes it back when the skill ends.
        if (mRoleIsMove && EventManager::CurGameStat() != GameStatType::PauseGame) MoveEndFun();
        return;
    }
    OnUpdateFun();
}

void RoleSkillFx::OnUpdateFun() { MoveFun(); }

void RoleSkillFx::MoveFun() {
    if (!mRoleIsMove) return;
    mUpdateTime = rt::Time::fixedDeltaTime();
    // Life is taken off before moving, so the step that uses it up does not move. With a life of
    // 0.05 and steps of 0.02 the effect moves twice (0.03 and 0.01 left) and ends on the third.
    mSkillTimeTing -= mUpdateTime;
    if (mSkillTimeTing <= 0) {
        MoveEndFun();
        return;
    }
    MoveIngFun();
}

void RoleSkillFx::MoveIngFun() {
    RoleMoveFun();
    RoleRotateFun();
}

void RoleSkillFx::RoleMoveFun() {
    if (mSkill_spAddAcc_time == 0 || mRoleMoveSpAdd == 0) {
        mSkill_spTimer = 0;
    } else {
        mSkill_timer += mUpdateTime;
        // Past the limit the last value stays. With speed 8, acceleration 4, a limit of 0.25 and
        // steps of 0.1, the extra is 0.4, then 0.8; at 0.3 the test fails, so the speed holds at
        // 8.8.
        if (mSkill_timer < mSkill_spAddAcc_time) mSkill_spTimer = mSkill_timer * mRoleMoveSpAdd;
    }
    transform().setPosition(transform().position() + mRoleMoveDir * (mRoleMoveSp + mSkill_spTimer) * mUpdateTime);
}

void RoleSkillFx::MoveEndFun() {
    if (!mIsArmed) return;
    // The flags drop before the pool call, so a further call during or after the return stops at
    // the check above.
    mIsArmed = false;
    mRoleIsMove = false;
    PoolManager::Instance()->RemovePrefabs(&object());
}

// ---- hits ------------------------------------------------------------------------

void RoleSkillFx::OnTriggerEnter(rt::Collider* other) {
    if (!mIsArmed || !other) return;
    mTriggerObj = &other->object();
    mTriggerLayer = other->layer();
    RoleBase* caster = mRoleBase.Get();
    if (caster && other == caster->MCurColl()) return;
    if (std::find(mCurAtkCollider.begin(), mCurAtkCollider.end(), other) != mCurAtkCollider.end()) return;
    // Recorded before the layer test, and by collider rather than by fighter, so a collider on
    // another layer takes a place in the list as well.
    mCurAtkCollider.push_back(other);
    // The range test comes first because shifting by a negative count is undefined. Layer 9, for
    // example, is tested against bit 512.
    if (mTriggerLayer < 0 || mTriggerLayer >= 32 || !(mRayLayerNum & (rt::LayerMask{1} << mTriggerLayer))) return;
    MapManager* map = MapManager::Instance();
    const glm::vec3 at = transform().position();
    if (mTriggerLayer == map->RayLayer_role()) {
        ColliderAtkFun(other, at);
        // If the strike has already ended the match and returned the effect, this call does
        // nothing.
        if (mAtkIsDestroyed) MoveEndFun();
    } else if (mTriggerLayer == map->RayLayer_obstacle_move()) {
        const glm::vec3 o = other->transform().position();
        Collider_obstacle_move(other, glm::vec3(o.x - at.x, at.y, o.z - at.z));
    }
}

void RoleSkillFx::ColliderAtkFun(rt::Collider* other, const glm::vec3& origin) {
    RoleBase* target = other ? other->object().GetComponent<RoleBase>() : nullptr;
    if (!target || target->MRoleID() == mRoleID) return;
    mCollRoleBase = target;
    const glm::vec3 d = target->transform().position() - origin;
    // Flattened so the push is level: from (0, 1, 0) to a target at (3, 0, 4) the direction is
    // (0.6, 0, 0.8).
    mCollDir = Tool::SafeNormalize(glm::vec3(d.x, 0.0f, d.z));
    target->Role_BeAtkFun(mRoleID, mRoleKing, mSkillType, mSkillAtk, mRole_atk_add, mCollDir);
    AtkShack();
}

void RoleSkillFx::Collider_obstacle_move(rt::Collider* other, const glm::vec3& dir) {
    if (!other) return;
    MapManager::Instance()->Obstacle_moveBeHitFly(&other->object(), dir, mCollider_obstacle_add);
}

void RoleSkillFx::AtkShack() {
    // Only the main player's own skill hits vibrate; the two generic kinds do not.
    if (!mRoleIsMain || mSkillType == RoleSkillType::behit || mSkillType == RoleSkillType::behit_fly) return;
    if (CameraManager* cam = CameraManager::Instance()) cam->Vibrate(CameraManager::Vibration::Hit);
}
