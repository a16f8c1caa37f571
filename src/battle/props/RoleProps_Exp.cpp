/*
 * Has no effect while held; EndProp pays out once per activation, before telling the holder.
 */
#include "battle/props/RoleProps_Exp.h"

#include "battle/RoleBase.h"

void RoleProps_Exp::EnterProp() { Activate(); }

void RoleProps_Exp::StayProp() { AdvanceTime(); }

void RoleProps_Exp::EndProp() {
    if (!Deactivate()) return;
    mRoleBase->MRoleLevelExp(Payout());
    Finished();
}
