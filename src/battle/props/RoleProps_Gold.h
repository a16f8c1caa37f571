#pragma once
// Gold: counts as a pickup and runs its time; it changes nothing in the battle.

#include "battle/props/RolePropsBase.h"

class RoleProps_Gold : public RolePropsBase {
public:
    RoleProps_Gold() : RolePropsBase(PropsType::Gold) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;

    float mOldSp = 0;  // reserved
};
