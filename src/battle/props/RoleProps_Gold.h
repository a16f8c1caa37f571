#pragma once
// Gold: counts as a pickup and runs its time; it changes nothing in the battle
// and pays nothing after it (the match's coins are the mission's), so it
// announces no gain: no "got gold" hint.

#include "battle/props/RolePropsBase.h"

class RoleProps_Gold : public RolePropsBase {
public:
    RoleProps_Gold() : RolePropsBase(PropsType::Gold) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;
    bool AnnouncesGain() const override { return false; }

    float mOldSp = 0;  // reserved
};
