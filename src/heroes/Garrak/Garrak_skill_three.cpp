/*
 * Runs the hero to a point fixed when the skill starts, then strikes once. Skill_Stay picks the
 * phase from the role's state: Rush during atk_3, then Close and Strike during atk_3_1. Rush may
 * change the state before he has arrived and leave mClosing set, in which case Close finishes the
 * run and holds the blow back. atk_3_1_Bo limits the strike to one per cast.
 */
#include "heroes/Garrak/Garrak_skill_three.h"

#include "battle/RoleBase.h"
#include "data/Tool.h"
#include "heroes/Garrak/GarrakMarkers.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>

void Garrak_skill_three::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    RoleSkillBase::InitRoleSkillBase(role, config);
    mSkillType = RoleSkillType::Garrak_skill_3;
    mMoveLayerMask = DashFullMask();
    if (role) RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_three"});
    MGarrakWeapon();
}

rt::SceneObject* Garrak_skill_three::MGarrakWeapon() {
    RoleBase* role = Role();
    if (!mWeaponLooked && role) {
        // Set before the search, so a missing marker is searched for and logged once, not on each
        // call.
        mWeaponLooked = true;
        auto* marker = role->object().GetComponentInChildren<Garrak_Weapon>(true);
        if (marker && marker->object().transform().childCount() > 0) {
            mGarrakWeapon = &marker->object().transform().GetChild(0)->object();
        } else {
            rt::LogError(rt::Cat("技能挂点缺失--》》》", EnumName(role->RoleKing()), " ", Garrak_Weapon::kTypeName, "/0 ",
                                 EnumName(mSkillType)));
        }
    }
    return mGarrakWeapon.Get();
}

void Garrak_skill_three::Skill_start() {
    RoleBase* role = Role();
    if (!role) return;
    // Without the hammer's point only the sweep is left out (see Strike).
    if (MAnchorMissing()) return;
    rt::SceneObject* anchor = role->MSkillThreePoint();
    role->MIsEnterSkillAtk(true);
    StartPos = role->transform().position();
    // Taken once: Rush and Close measure against this point, not against where the anchor is
    // later. DashRoadMask below needs it too.
    EndPos = anchor->transform().position();
    role->MRoleMoveSpAdd(mSkill_spAdd);
    IsPlayAni = false;
    mSkillIsStart = true;
    RegisterHitKey(&role->object());
    atk_3_1_Bo = false;
    mClosing = false;
    mMoveLayerMask = DashRoadMask(EndPos);
    SetSkillMoveRayDist();
}

void Garrak_skill_three::Skill_Stay() {
    RoleBase* role = Role();
    if (!mSkillIsStart || !role) return;
    if (role->MRoleType() == RoleStateType::atk_3) {
        Rush(*role);
    } else if (role->MRoleType() == RoleStateType::atk_3_1 && !atk_3_1_Bo) {
        // True means he took a step this tick and the blow waits; false means he has arrived, is
        // blocked or was not closing, so it falls now.
        if (Close(*role)) return;
        Strike(*role);
    }
}

void Garrak_skill_three::Rush(RoleBase& role) {
    _curPos = role.transform().position();
    const float d = glm::length(EndPos - _curPos);
    // Checked first, so no direction is taken from a near-zero distance further down.
    if (d < 0.5f) {
        role.transform().setPosition(EndPos);
        role.MRoleType(RoleStateType::atk_3_1);
        IsPlayAni = true;
        return;
    }
    // At a distance of 1.8 the state changes here and the step below is still tried; from the next
    // tick Close takes over until less than 0.5 is left.
    if (d < 2.0f && !IsPlayAni) {
        // Nearly there: the strike clip begins after this tick's step and
        // he runs the rest of the way (Close).
        role.MRoleType(RoleStateType::atk_3_1);
        IsPlayAni = true;
        mClosing = true;
    }
    _curDir = Tool::SafeNormalize(EndPos - _curPos);
    role.MRoleMoveDir(_curDir);
    role.MRoleRotateDir(_curDir);
    if (role.Move_ForwardRay(role.transform().forward(), mMoveLayerMask, role.MRoleType(), mSkillMoveRayDist)) {
        role.RoleMoveFun();
    } else {
        // Blocked short of the point: the blow falls from where he stands, so Close must not try
        // to go on.
        IsPlayAni = true;
        mClosing = false;
        role.MRoleType(RoleStateType::atk_3_1);
    }
}

bool Garrak_skill_three::Close(RoleBase& role) {
    if (!mClosing) return false;
    const glm::vec3 at = role.transform().position();
    const float d = glm::length(EndPos - at);
    if (d < 0.5f) {
        role.transform().setPosition(EndPos);
        mClosing = false;
        return false;
    }
    _curDir = Tool::SafeNormalize(EndPos - at);
    role.MRoleMoveDir(_curDir);
    role.MRoleRotateDir(_curDir);
    if (!role.Move_ForwardRay(role.transform().forward(), mMoveLayerMask, role.MRoleType(), mSkillMoveRayDist)) {
        mClosing = false;
        return false;
    }
    role.RoleMoveFun();
    return true;
}

void Garrak_skill_three::Strike(RoleBase& role) {
    // Set before the weapon check, so a missing weapon point uses up the strike instead of trying
    // again each tick.
    atk_3_1_Bo = true;
    mSkill_radius = 1.5f;
    mSkill_Angle = -1;
    mAtkRayNumTing = 0;  // one blow per cast: never skipped by the sweep countdown
    rt::SceneObject* weapon = MGarrakWeapon();
    if (!weapon) return;
    Atk_Ray(&role.object(), weapon->transform().forward(), weapon->transform().position());
}

// Stops Skill_Stay; the phase flags keep their values until the next Skill_start resets them.
void Garrak_skill_three::Skill_end() { mSkillIsStart = false; }
