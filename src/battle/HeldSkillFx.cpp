/*
 * Keeps an armed effect's stored radius and its trigger sphere equal.
 */
#include "battle/HeldSkillFx.h"

#include "platform/physics/Collider.h"

void HeldSkillFx::SetReach(float radius) {
    if (!MIsArmed()) return;
    mSkillRadius = radius;
    if (rt::SphereCollider* c = MCurColl()) c->setRadius(radius);
}
