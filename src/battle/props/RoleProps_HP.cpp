/*
 * Heals on activation only; the remaining time just delays telling the holder.
 */
#include "battle/props/RoleProps_HP.h"

#include "battle/RoleBase.h"

void RoleProps_HP::EnterProp() {
    if (!Activate()) return;
    mRoleBase->MRoleHp(mHpAdd);
}

void RoleProps_HP::StayProp() { AdvanceTime(); }

void RoleProps_HP::EndProp() {
    if (!Deactivate()) return;
    Finished();
}
