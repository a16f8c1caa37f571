/*
 * Runs the orb skill in two stages that share mSkillIsStart and the orb list. Skill_start arms it
 * and saves the facing; Skill_startIng, at the centre frame, places the orbs and starts the
 * timers. Skill_Stay then counts down each tick, fires through FireFx, walks her and restores the
 * facing. Skill_end undoes it all and sets her idle.
 */
#include "heroes/Misola/Misola_skill_three.h"
#include "heroes/Misola/MisolaHero.h"

#include "battle/RoleAi.h"
#include "battle/RoleBase.h"
#include "frame/PoolManager.h"
#include "heroes/Misola/Misola_skill_three_Fx.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Stage.h"

#include <glm/geometric.hpp>

void Misola_skill_three::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Misola_skill_3;
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_three"});
}

void Misola_skill_three::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mAnchor = role->MSkillThreePoint();
    mSkill_timer = -100;  // the timer starts at the centre frame
    // Skill_Stay counts down as soon as mSkillIsStart is set, so a large value holds the stars
    // back until Skill_startIng sets the real interval.
    mThrowDelayTimer = 1000;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    role->MRoleMoveSpAdd(1);
    role->RoleMoveSpAcc(0);
    mAllSkillObj.clear();
    mOrbTweens.clear();
    mThrowDelay = mSkillConfig._ThrowSkill_delayTime;
    // A fresh cast stands until the player drags (a previous cast's drag is over).
    mRoleIsMove = false;
    mFacing = role->transform().rotation();
}

void Misola_skill_three::Skill_startIng() {
    RoleBase* role = Role();
    // A filled orb list means the centre frame has already run; a repeated event must not add a
    // second set.
    if (!mSkillIsStart || !role || !mAnchor || !mAllSkillObj.empty()) return;
    rt::Transform& anchor = mAnchor->transform();
    PoolManager* pool = PoolManager::Instance();
    auto& stage = rt::ui::Stage::Get();
    for (int i = 0; i < anchor.childCount(); ++i) {
        rt::SceneObject* orb = pool->GetPrefabs(misola_fx::kSkillThree0, true);
        if (!orb) break;
        orb->transform().setPosition(anchor.position());
        orb->transform().SetParent(anchor.GetChild(i), true);
        mAllSkillObj.emplace_back(orb);
        // The orb starts at the anchor's centre but belongs to a child, so moving its local
        // position to zero carries it out to that child.
        mOrbTweens.push_back(stage.TweenMoveLocal(orb, glm::vec3(0.0f), 0.25f));
    }
    mSkill_timer = 0;
    if (!role->MIsMainRole()) {
        mAiConfig = &role->MAiConfig();
        mAiNormal_MoveTimer = rt::Rng().Range(mAiConfig->click_TimeMin, mAiConfig->click_TimeMax);
        mRoleIsMove = true;
        role->MAiDefendMoveDir(role->transform().forward());
        if (RoleAi* ai = role->MAi()) {
            // The chase target is dropped so the opponent keeps to the straight walk set above.
            ai->mAiIsChaseRole = false;
            ai->mAiChaseRole.Reset();
            ai->mAiChaseRoleID.clear();
        }
        if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(false);
    } else {
        SteerStart();
    }
    mThrowDelayTimer = mThrowDelay;
}

void Misola_skill_three::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    if (SkillTimeUp()) return;
    mThrowDelayTimer -= mDeltaTime;
    if (mThrowDelayTimer < 0) {
        // Reset to the full interval, dropping any overshoot. With an interval of 0.5 and ticks of
        // 0.2 the countdown goes 0.3, 0.1, -0.1, so stars leave every third tick, 0.6 apart.
        mThrowDelayTimer = mThrowDelay;
        FireFx();
    }
    if (mRoleIsMove) {
        const glm::vec3 dir = role->MRoleMoveDir();
        // A lifted finger leaves no direction: she stands where she is.
        if (glm::dot(dir, dir) > 0.0f && role->Move_ForwardRay(dir, role->MRoleMoveRayLayer(), role->MRoleType(), 2.5f)) {
            role->RoleMoveVelocityFun();
        }
    }
    // A wall's bounce turns an opponent's walk, never her facing: the stars
    // keep leaving along the facing of the start.
    role->transform().setRotation(mFacing);
}

void Misola_skill_three::FireFx() {
    RoleBase* role = Role();
    const int orbs = static_cast<int>(mAllSkillObj.size());
    if (!role || orbs == 0) return;
    // Stepped before use, so three orbs fire as 1, 2, 0. The modulo also brings an index kept from
    // an earlier cast back into range.
    mSkillIndex = (mSkillIndex + 1) % orbs;
    rt::SceneObject* orb = mAllSkillObj[mSkillIndex].Get();
    if (!orb) return;
    if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(misola_fx::kSkillThree1, false)) {
        role->SetSkillFxPoint(fx, orb, "", false);
        auto* cs = RoleSkillFx::Attach<Misola_skill_three_Fx>(*fx);
        cs->SetSkillFx(role, mSkillConfig, RoleSkillType::Misola_skill_3);
        cs->RoleRotateFun();
        fx->SetActive(true);
    }
}

void Misola_skill_three::Skill_end() {
    if (!mSkillIsStart) return;
    // Cleared first, so a further call during the clean-up below returns at once.
    mSkillIsStart = false;
    auto& stage = rt::ui::Stage::Get();
    // Tweens stop before the orbs go back, or they would go on moving objects the pool may already
    // have handed out again.
    for (unsigned id : mOrbTweens) stage.Kill(id);
    mOrbTweens.clear();
    PoolManager* pool = PoolManager::Instance();
    for (auto i = mAllSkillObj.size(); i-- > 0;) {
        if (mAllSkillObj[i]) pool->RemovePrefabs(mAllSkillObj[i].Get());
    }
    mAllSkillObj.clear();
    SteerEnd();
    if (RoleBase* role = Role()) {
        role->MRoleType(RoleStateType::idle);
        role->MIsEnterSkillAtk(false);
        role->SetRoleMoveSpAdd_Acc();
    }
}

void Misola_skill_three::Mouse_UpFun() {
    RoleBase* role = Role();
    if (!role || !mMouseIsDown) return;
    RoleSkillBase::Mouse_UpFun();
    if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(true);
}
