/*
 * Turns plain attack and defence values into whole damage points and maps a kind of hit to the
 * victim's reaction. HitOutput and HitDamage share HitAddsFactor, so both sides of a hit scale by
 * the same adds. Reactions come from the registered hero definitions.
 */
#include "battle/HitRules.h"

#include "battle/HeroDefinition.h"

#include <algorithm>
#include <cmath>

const char* EnumName(RoleSkillType t) {
#define ARENA_HERO_SKILL_NAMES(Hero) #Hero "_skill_1", #Hero "_skill_2", #Hero "_skill_3",
    static const char* const kNames[kRoleSkillTypeCount] = {"behit", "behit_fly",
                                                            ARENA_HEROES(ARENA_HERO_SKILL_NAMES)};
#undef ARENA_HERO_SKILL_NAMES
    // The index fits the names only while the enum runs behit, behit_fly, then three skills per
    // hero in ARENA_HEROES order.
    const int i = static_cast<int>(t);
    return i >= 0 && i < kRoleSkillTypeCount ? kNames[i] : "?";
}

namespace {

bool Usable(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

bool HitValuesValid(float atk, std::span<const float> adds) {
    if (!Usable(atk)) return false;
    for (float l : adds) {
        if (!Usable(l)) return false;
    }
    return true;
}

double HitAddsFactor(std::span<const float> adds) {
    double f = 1.0;
    for (float l : adds) f *= 1.0 + static_cast<double>(l);
    return f;
}

float HitOutput(float atk, std::span<const float> adds) {
    return static_cast<float>(static_cast<double>(atk) * HitAddsFactor(adds));
}

int HitDamage(float atk, float defend, float minPro, std::span<const float> adds, float shieldShare) {
    const double a = atk;
    const double floorShare = static_cast<double>(minPro) * a;
    double b = a - static_cast<double>(defend);
    // With A 100, defend 80 and minPro 0.3, 20 is not above 30, so 30 goes on; a shieldShare of
    // 0.5 then leaves 15.
    if (!(b > floorShare)) b = floorShare;
    b *= HitAddsFactor(adds) * (1.0 - static_cast<double>(shieldShare));
    if (!(b > 0.0)) return 0;
    return static_cast<int>(std::floor(b * (1.0 + 1e-6)));
}

int CapReleaseDamage(int damage, int taken, float hpMax, float share) {
    if (!(hpMax > 0) || damage <= 0) return damage;
    const int cap = static_cast<int>(std::floor(static_cast<double>(hpMax) * share));
    // With hpMax 101 and share 0.5 the cap is 50, so after 40 taken a hit of 30 does 10. The early
    // return keeps damage positive, which std::clamp needs for its bounds.
    return std::clamp(cap - taken, 0, damage);
}

const HitReaction& HitReactionOf(RoleSkillType kind) {
    static const HitReaction kBehit{HitMotion::stun, ""};  // only an idle or walking victim is stunned
    static const HitReaction kNothing{};
    if (kind == RoleSkillType::behit) return kBehit;
    RoleKingType hero{};
    int n = 0;
    if (!HeroOfSkillKind(kind, hero, n)) return kNothing;  // behit_fly, or below the enum
    const HeroDefinition* def = HeroDefinitionOf(hero);
    return def ? def->skillHits[static_cast<std::size_t>(n - 1)] : kNothing;
}
