#pragma once
// Enums that the configuration tables are keyed by. They live here, below the
// battle code, because the table lookups take them and log their member names.

#include "data/HeroList.h"

#include <string>

// The heroes (data/HeroList.h), numbered from 0 in the list's order.
enum class RoleKingType {
#define ARENA_HERO_KIND(Hero) Hero,
    ARENA_HEROES(ARENA_HERO_KIND)
#undef ARENA_HERO_KIND
};

enum class PropsType { None = 0, Hp = 1, Defend = 2, SpAdd = 3, FlyKnife = 4, Exp = 5, Exp_Big = 6, Gold = 7 };

// TalentType and RoguelikeType share their values.
enum class TalentType { none = 0, Atk_Add = 1, MoveSp_Add = 2, HpMax_Add = 3, Hp_Recovery = 4, SkillPar_Sp = 5 };

enum class RoguelikeType {
    none = 0,
    Atk_Add = 1,
    MoveSp_Add = 2,
    HpMax_Add = 3,
    Hp_Recovery = 4,
    SkillPar_Sp = 5,
    Type_End = 6
};

// Member names as log lines show them; a value outside the enum prints as its number.
std::string EnumName(RoleKingType v);
std::string EnumName(PropsType v);
std::string EnumName(TalentType v);
std::string EnumName(RoguelikeType v);

#define ARENA_HERO_COUNT(Hero) +1
inline constexpr int kRoleKingCount = 0 ARENA_HEROES(ARENA_HERO_COUNT);
#undef ARENA_HERO_COUNT
