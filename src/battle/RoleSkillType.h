#pragma once
// The kinds of hit: a plain bump or hit, a knock-up, then three per hero in
// hero order (data/HeroList.h). The victim's reaction and hit effect are
// chosen by the kind (HitReactionOf; a hero's three come from its definition).

#include "data/GameEnums.h"

enum class RoleSkillType {
    behit = 0,
    behit_fly = 1,
#define ARENA_HERO_SKILL_KINDS(Hero) Hero##_skill_1, Hero##_skill_2, Hero##_skill_3,
    ARENA_HEROES(ARENA_HERO_SKILL_KINDS)
#undef ARENA_HERO_SKILL_KINDS
};

// The kinds before the heroes' (behit, behit_fly).
inline constexpr int kRoleSkillTypeGenericCount = 2;
inline constexpr int kRoleSkillTypeCount = kRoleSkillTypeGenericCount + 3 * kRoleKingCount;

// Hero `hero`'s skill `n` (1..3); heroes past the list (one a test registers)
// get the kinds after the list's.
constexpr RoleSkillType HeroSkillKind(RoleKingType hero, int n) {
    return static_cast<RoleSkillType>(kRoleSkillTypeGenericCount + 3 * static_cast<int>(hero) + (n - 1));
}
// The hero a hit kind belongs to, and which of its skills (1..3); false for behit and behit_fly.
constexpr bool HeroOfSkillKind(RoleSkillType kind, RoleKingType& hero, int& n) {
    const int i = static_cast<int>(kind) - kRoleSkillTypeGenericCount;
    if (i < 0) return false;
    hero = static_cast<RoleKingType>(i / 3);
    n = i % 3 + 1;
    return true;
}

// The member name ("Kalto_skill_2"); "?" outside the enum.
const char* EnumName(RoleSkillType t);
