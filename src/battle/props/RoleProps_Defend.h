#pragma once
// Shield: while held, every hit on the holder loses the table's share
// (mDefndPro, see the damage rule); knives stand guard on the slots of the
// holder's anchor "RoleProps_Defend_2" inside a glowing bubble.

#include "battle/props/RolePropsBase.h"

#include <vector>

class RoleProps_Defend : public RolePropsBase {
public:
    RoleProps_Defend() : RolePropsBase(PropsType::Defend) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;

    rt::Ref<rt::SceneObject> mDefendParent;
    std::vector<rt::Ref<rt::SceneObject>> mAllDefendList;  // the guard knives and the bubble
    float mRotate = 0;  // reserved: the guard stands still
};
