/*
 * Raises the shield flag and dresses the holder's anchor, then undoes both at the end. The flag is
 * set before the anchor is looked up, so a holder without that anchor is still marked as defended.
 */
#include "battle/props/RoleProps_Defend.h"

#include "platform/core/SceneObject.h"

namespace {
const std::string kKnife = "Props_FlyKnify";
const std::string kBubble = "Props_Defend";
}  // namespace

void RoleProps_Defend::EnterProp() {
    if (!Activate()) return;
    mIsDefend = true;
    rt::Transform* anchor = Anchor("RoleProps_Defend_2");
    if (!anchor) return;
    mDefendParent = &anchor->object();
    // The knives go first: the bubble becomes a child of the anchor too, and would otherwise be
    // given a knife as if it were a slot.
    DressSlots(anchor, kKnife, mAllDefendList);
    Dress(anchor, kBubble, mAllDefendList);
}

void RoleProps_Defend::StayProp() { AdvanceTime(); }

void RoleProps_Defend::EndProp() {
    if (!Deactivate()) return;
    mIsDefend = false;
    ReturnCopies(mAllDefendList);
    Finished();
}
