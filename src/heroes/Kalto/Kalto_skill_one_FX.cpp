/*
 * Adjusts flight and trigger size once the base class has armed the effect.
 */
#include "heroes/Kalto/Kalto_skill_one_FX.h"

#include "platform/physics/Collider.h"

void Kalto_skill_one_FX::SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) {
    RoleSkillFx::SetSkillFx(role, config, type);
    // If the base call did not arm it, the flag and the radius stay as they were.
    if (!MIsArmed()) return;
    mRoleIsMove = false;
    mSkillRadius = config._skill_radius;
    if (rt::SphereCollider* c = MCurColl()) c->setRadius(mSkillRadius);
}
