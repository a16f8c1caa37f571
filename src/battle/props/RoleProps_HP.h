#pragma once
// Healing: the holder gains the table's hit points at once (clamped to the maximum).

#include "battle/props/RolePropsBase.h"

class RoleProps_HP : public RolePropsBase {
public:
    RoleProps_HP() : RolePropsBase(PropsType::Hp) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;
};
