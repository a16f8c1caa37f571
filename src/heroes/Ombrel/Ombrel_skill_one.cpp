/*
 * Runs the hero through a list of world points, one leg at a time. Skill_start records the points
 * and opens the first leg with MovePoint. Skill_Stay then heads for mMoveAimPos on each call and
 * asks NextPoint for another leg when the way is blocked or the point is near. NextPoint calls
 * MovePoint again or, past the last point, Skill_end, so the dash can finish in the middle of a
 * Skill_Stay call.
 */
#include "heroes/Ombrel/Ombrel_skill_one.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase.h"
#include "data/Tool.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "heroes/Ombrel/OmbrelHero.h"
#include "heroes/Ombrel/Ombrel_skill_one_Fx.h"
#include "platform/render/Render.h"

#include <glm/geometric.hpp>

void Ombrel_skill_one::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Ombrel_skill_1;
    mMoveLayerMask = DashFullMask();
    if (!role) return;
    rt::SceneObject* anchor = role->MSkillOnePoint();
    // childCount also counts "Fx", so the reserve is an upper bound: two "point" children and one
    // "Fx" reserve 3 places and fill 2.
    if (RequireAnchorChildren(anchor, {"point", "Fx"})) {
        mRoleSkillMovePos.reserve(static_cast<std::size_t>(anchor->transform().childCount()));
    }
}

void Ombrel_skill_one::Skill_start() {
    RoleBase* role = Role();
    if (mSkillIsStart || !role || MAnchorMissing()) return;
    mSkillIsStart = true;
    role->MIsEnterSkillAtk(true);
    DashStart();
    mSkill_Angle = 0;
    // The object serves many casts, so the last cast's points must go first. Positions are copied
    // because the anchor is a live transform, and a target read from it later could shift during
    // the dash.
    mRoleSkillMovePos.clear();
    for (const rt::Transform* child : role->MSkillOnePoint()->transform().children()) {
        if (child->object().name() == "point") mRoleSkillMovePos.push_back(child->position());
    }
    mMoveIndex = 0;
    MovePoint(true);
    if (role->MIsMainRole()) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
    SetSkillMoveRayDist();
}

void Ombrel_skill_one::MovePoint(bool particlesOn) {
    RoleBase* role = Role();
    if (!role) return;
    SoundManager::Instance()->PlaySound(OmbrelHero().sounds.skill1, role->MIsMainRole());
    // mMoveIndex must be below the number of points: NextPoint tests this, and Skill_start relies
    // on the anchor check for at least one point.
    mMoveAimPos = mRoleSkillMovePos[static_cast<std::size_t>(mMoveIndex)];
    const glm::vec3 at = role->transform().position();
    // The target takes the hero's own height, so he turns about the vertical axis only and does
    // not tilt toward a higher or lower point.
    role->transform().LookAt(glm::vec3(mMoveAimPos.x, at.y, mMoveAimPos.z));
    mMoveLayerMask = DashRoadMask(mMoveAimPos);
    // Later legs find m_skillFx set and reuse the shadow. If the pool gave none, the dash goes on
    // without it and the next leg asks again.
    if (!m_skillFx) {
        rt::SceneObject* anchor = role->MSkillOnePoint();
        const rt::Transform* place = anchor->transform().Find("Fx");
        if (rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs(ombrel_fx::kSkillOne, true)) {
            fx->transform().SetParent(&anchor->transform(), true);
            fx->transform().setPosition(place->position());
            fx->transform().setRotation(place->rotation());
            m_skillFx = fx;
            m_skillFx_CS = RoleSkillFx::Attach<Ombrel_skill_one_Fx>(*fx);
            m_skillFx_CS->SetSkillFx(role, mSkillConfig, RoleSkillType::Ombrel_skill_1);
        }
    }
    rt::SceneObject* fx = m_skillFx.Get();
    if (!fx || fx->transform().childCount() == 0) return;
    if (auto* trail = fx->transform().GetChild(0)->object().GetComponent<rt::ParticleEmitter>()) {
        if (particlesOn) {
            trail->Play(true);
        } else {
            trail->Stop(true);
        }
    }
}

// With three points the legs are 0, 1 and 2; the next increment gives 3, which equals the size,
// and ends the dash.
void Ombrel_skill_one::NextPoint(bool particlesOn) {
    ++mMoveIndex;
    if (mMoveIndex < static_cast<int>(mRoleSkillMovePos.size())) {
        MovePoint(particlesOn);
    } else {
        Skill_end();
    }
}

void Ombrel_skill_one::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    const glm::vec3 at = role->transform().position();
    mRoleVec3 = at + glm::vec3(0.0f, 1.5f, 0.0f);
    const glm::vec3 d = mMoveAimPos - mRoleVec3;
    // Height is dropped before normalizing, so a point above or below the hero does not shorten
    // the horizontal part of the direction.
    mDir = Tool::SafeNormalize(glm::vec3(d.x, 0.0f, d.z));
    role->MRoleMoveDir(mDir);
    if (role->Move_ForwardRay(role->transform().forward(), mMoveLayerMask, role->MRoleType(), mSkillMoveRayDist)) {
        role->RoleMoveFun();
    } else {
        NextPoint(false);
        // NextPoint may just have ended the skill; going on would advance a finished dash.
        if (!mSkillIsStart) return;
    }
    const glm::vec3 now = role->transform().position();
    // After a blocked step mMoveAimPos is already the next point, so this tests the new leg. With
    // 0.5 left on x and 0.5 on z the length is about 0.71, and the leg counts as done.
    const glm::vec2 left(mMoveAimPos.x - now.x, mMoveAimPos.z - now.z);
    if (glm::length(left) < 1.0f) NextPoint(true);
}

void Ombrel_skill_one::Skill_end() {
    if (!mSkillIsStart) return;
    mSkillIsStart = false;
    ReturnFx(m_skillFx);
    // This raw pointer belongs to the effect just given back, so it must not outlive the cast.
    m_skillFx_CS = nullptr;
    FollowUp({RoleStateType::atk_1}, RoleStateType::atk_1_1);
}
