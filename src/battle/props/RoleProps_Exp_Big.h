#pragma once
// Big experience: as the experience prop, paying twenty times the table's amount.

#include "battle/props/RoleProps_Exp.h"

class RoleProps_Exp_Big : public RoleProps_Exp {
public:
    RoleProps_Exp_Big() : RoleProps_Exp(PropsType::Exp_Big) {}

protected:
    float Payout() const override { return mExpAdd * 20; }
};
