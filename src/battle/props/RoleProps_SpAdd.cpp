#include "battle/props/RoleProps_SpAdd.h"

#include "battle/RoleBase.h"

// The boost goes on the resting multiplier as well as the current one: entering
// move and the end of a skill put the current multiplier back to rest, which
// would otherwise drop the boost while it is held and leave the holder slower
// than normal once its end took the boost off again.
void RoleProps_SpAdd::EnterProp() {
    if (!Activate()) return;
    mRoleBase->AddRestingSpeed(mSpAdd);
    mRoleBase->MRoleMoveSpAdd(mRoleBase->MRoleMoveSpAdd() + mSpAdd);
}

void RoleProps_SpAdd::StayProp() { AdvanceTime(); }

void RoleProps_SpAdd::EndProp() {
    if (!Deactivate()) return;
    mRoleBase->AddRestingSpeed(-mSpAdd);
    mRoleBase->MRoleMoveSpAdd(mRoleBase->MRoleMoveSpAdd() - mSpAdd);
    Finished();
}
