#pragma once
// The fighter's states; each state's animation is named like its member.

enum class RoleStateType {
    idle = 0,
    move = 1,
    beHit = 2,
    behit_fly = 3,
    behit_idle = 4,
    die = 5,
    atk_1 = 6,
    atk_2 = 7,
    atk_3 = 8,
    atk_1_1 = 9,
    atk_1_2 = 10,
    atk_2_1 = 11,
    atk_2_2 = 12,
    atk_3_1 = 13,
    atk_3_2 = 14,
};

const char* EnumName(RoleStateType t);
