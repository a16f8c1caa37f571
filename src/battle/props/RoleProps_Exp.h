#pragma once
// Experience, paid to the holder when the prop ends (at its time or early, on a new pickup).

#include "battle/props/RolePropsBase.h"

class RoleProps_Exp : public RolePropsBase {
public:
    RoleProps_Exp() : RolePropsBase(PropsType::Exp) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;

protected:
    explicit RoleProps_Exp(PropsType type) : RolePropsBase(type) {}
    // The experience paid at the end.
    virtual float Payout() const { return mExpAdd; }

public:
    float mOldSp = 0;  // reserved
};
