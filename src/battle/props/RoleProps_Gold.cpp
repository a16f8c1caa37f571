/*
 * Runs the shared prop timing without touching the holder's values.
 */
#include "battle/props/RoleProps_Gold.h"

void RoleProps_Gold::EnterProp() { Activate(); }

void RoleProps_Gold::StayProp() { AdvanceTime(); }

void RoleProps_Gold::EndProp() {
    if (!Deactivate()) return;
    Finished();
}
