#pragma once
// The kinds of hit: a plain bump or hit, a knock-up, then three per hero in
// hero order. The victim's reaction and hit effect are chosen by the kind.

enum class RoleSkillType {
    behit = 0,
    behit_fly = 1,
    Kalto_skill_1 = 2,
    Kalto_skill_2 = 3,
    Kalto_skill_3 = 4,
    Tevrin_skill_1 = 5,
    Tevrin_skill_2 = 6,
    Tevrin_skill_3 = 7,
    Misola_skill_1 = 8,
    Misola_skill_2 = 9,
    Misola_skill_3 = 10,
    Garrak_skill_1 = 11,
    Garrak_skill_2 = 12,
    Garrak_skill_3 = 13,
    Ombrel_skill_1 = 14,
    Ombrel_skill_2 = 15,
    Ombrel_skill_3 = 16,
};

inline constexpr int kRoleSkillTypeCount = 17;

// The member name ("Kalto_skill_2"); "?" outside the enum.
const char* EnumName(RoleSkillType t);
