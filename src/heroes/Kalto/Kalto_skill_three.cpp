/*
 * Spins Kalto about the vertical axis for the length of the skill while he moves, with up to two
 * effects on the anchor's children and a whirl on the anchor itself. Skill_start fetches them,
 * Skill_Stay turns and moves him each tick, and Skill_end gives them back. For the player, the
 * mouse methods turn a drag into the move direction and switch the body between kinematic and
 * moving.
 */
#include "heroes/Kalto/Kalto_skill_three.h"

#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Kalto/KaltoHero.h"
#include "heroes/Kalto/Kalto_skill_three_Fx.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

void Kalto_skill_three::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Kalto_skill_3;
    mCurRotate = glm::vec3(0.0f);
    mAllHTLList.reserve(2);
    mAllHTL_CS_List.reserve(2);
}

void Kalto_skill_three::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role) return;
    role->MIsEnterSkillAtk(true);
    mSkill_timer = 0;
    mSkill_spTimer = mSkill_spAdd;
    // The spin continues from the way he faces now, so he does not jump to another angle on the
    // first tick.
    mCurRotate = role->transform().eulerAngles();
    rt::SceneObject* anchor = role->MSkillThreePoint();
    mHTLParent = anchor;
    mAllHTLList.clear();
    mAllHTL_CS_List.clear();
    PoolManager* pool = PoolManager::Instance();
    // An anchor with one child gives one effect and one without children gives none. A failed
    // fetch ends the loop and keeps what was already made.
    for (int i = 0; i < 2 && i < anchor->transform().childCount(); ++i) {
        rt::SceneObject* fx = pool->GetPrefabs(kalto_fx::kSkillThree, true);
        if (!fx) break;
        fx->transform().SetParent(anchor->transform().GetChild(i), false);
        fx->transform().setLocalPosition(glm::vec3(0.0f));
        fx->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        mSkillFx_CS = RoleSkillFx::Attach<Kalto_skill_three_Fx>(*fx);
        mSkillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Kalto_skill_3);
        // The raw pointers here belong to the objects held in mAllHTLList, so the two lists are
        // filled and cleared together.
        mAllHTL_CS_List.push_back(mSkillFx_CS);
        mAllHTLList.emplace_back(fx);
    }
    mSkillIsStart = true;
    if (rt::SceneObject* whirl = pool->GetPrefabs(kalto_fx::kSkillThree1, true)) {
        // Placed in the world first and then parented with that pose kept, unlike the effects
        // above, which take over the child's frame.
        whirl->transform().setPosition(anchor->transform().position());
        whirl->transform().SetParent(&anchor->transform(), true);
        mSkilll_Three_1 = whirl;
    }
    SoundManager::Instance()->PlaySound(KaltoHero().sounds.skill3, role->MIsMainRole());
    if (role->MIsMainRole()) SteerStart();
}

void Kalto_skill_three::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    float yaw = mCurRotate.y + mSkill_RotateSp;
    // With a step of 20, a yaw of 350 becomes 370 and wraps to 10, and the effects get their
    // collider update, once per wrap. Exactly 360 wraps only on the next tick.
    if (yaw > 360.0f) {
        yaw = std::fmod(yaw, 360.0f);
        for (Kalto_skill_three_Fx* cs : mAllHTL_CS_List) cs->UpdateAtkCollider();
    }
    mCurRotate.y = yaw;
    role->transform().setEulerAngles(mCurRotate);
    // Once the time is up, the tick ends here, after the turn but before any movement.
    if (SkillTimeUp()) return;
    // The extra speed grows with the timer and falls to 0 at the limit: with a rate of 2 and a
    // limit of 1, it is 1 at 0.5 and 0 from 1 on.
    role->RoleMoveSpAcc(mSkill_timer < mSkill_spAddAcc_time ? mSkill_timer * mSkill_spAddAcc : 0.0f);
    if (role->MIsMainRole()) {
        role->Move_ForwardRay(role->transform().forward(), role->MRoleMoveRayLayer(), RoleStateType::move, 2.5f);
        role->RoleMoveVelocityFun();
    } else {
        AiMouse_MoveFun();
    }
}

void Kalto_skill_three::Skill_end() {
    if (!mSkillIsStart) return;
    PoolManager* pool = PoolManager::Instance();
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list skips the loop.
    for (auto i = mAllHTLList.size(); i-- > 0;) {
        if (mAllHTLList[i]) pool->RemovePrefabs(mAllHTLList[i].Get());
    }
    mAllHTLList.clear();
    mAllHTL_CS_List.clear();
    mSkillFx_CS = nullptr;
    mSkillIsStart = false;
    if (mSkilll_Three_1) pool->RemovePrefabs(mSkilll_Three_1.Get());
    mSkilll_Three_1.Reset();
    SteerEnd();
    DashEnd();
}

// ---- steering ------------------------------------------------------------------

void Kalto_skill_three::Mouse_DownFun() {
    rt::LogInfo("Mouse_DownFun2222", mMouseIsDown);
    RoleSkillBase::Mouse_DownFun();
}

void Kalto_skill_three::Mouse_MoveFun() {
    RoleBase* role = Role();
    if (!role || !mMouseIsDown) return;
    rt::Rigidbody* rig = role->MCurRig();
    const glm::vec3 d = mMouseMovePos - mMouseDownPos;
    mMouseDist = std::sqrt(d.x * d.x + d.y * d.y);
    // A drag of (3, 4) has length 5 and direction (0.6, 0.8), which becomes (0.6, 0, 0.8) on the
    // ground. A zero drag gives a zero direction instead of a division by zero.
    mMouseNormalDir = mMouseDist > 0 ? glm::vec3(d.x / mMouseDist, d.y / mMouseDist, 0.0f) : glm::vec3(0.0f);
    const glm::vec3 steer(mMouseNormalDir.x, 0.0f, mMouseNormalDir.y);
    if (mMouseDist > role->MMouseJudgeMinDist()) {
        // Mouse_UpFun makes the body kinematic but leaves mRoleIsMove set, so the flag alone would
        // not free the body on the next drag.
        if (!mRoleIsMove || (rig && rig->isKinematic())) {
            mRoleIsMove = true;
            if (rig) rig->setKinematic(false);
        }
        role->MRoleMoveDir(steer);
    } else if (mRoleIsMove) {
        mRoleIsMove = false;
        if (rig) rig->setKinematic(true);
        role->MRoleMoveDir(glm::vec3(0.0f));
    }
    mRoleRotateDir = steer;
    role->SetTurnDir(steer);
}

void Kalto_skill_three::Mouse_UpFun() {
    RoleBase* role = Role();
    if (!role || !mMouseIsDown) return;
    mMouseIsDown = false;
    // Letting go stops his movement only; the spin in Skill_Stay goes on.
    if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(true);
    role->MRoleMoveDir(glm::vec3(0.0f));
}
