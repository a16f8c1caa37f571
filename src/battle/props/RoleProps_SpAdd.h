#pragma once
// Speed boost: the holder walks faster while it is held.

#include "battle/props/RolePropsBase.h"

class RoleProps_SpAdd : public RolePropsBase {
public:
    RoleProps_SpAdd() : RolePropsBase(PropsType::SpAdd) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;

    float mOldSp = 0;  // reserved
};
