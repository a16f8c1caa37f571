/*
 * Runs the base set-up and, only if that armed the effect, applies _skill_radius to the sphere
 * collider when present.
 */
#include "heroes/Garrak/Garrak_skill_one_Fx.h"

#include "platform/physics/Collider.h"

void Garrak_skill_one_Fx::SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) {
    RoleSkillFx::SetSkillFx(role, config, type);
    if (!MIsArmed()) return;
    mRoleIsMove = false;
    mSkillRadius = config._skill_radius;
    if (rt::SphereCollider* c = MCurColl()) c->setRadius(mSkillRadius);
}
