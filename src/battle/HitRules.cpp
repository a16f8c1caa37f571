/*
 * Computes hit results as pure functions and looks up names and reactions in two tables indexed by
 * the hit kind. HitOutput and HitDamage share HitAddsFactor, so attack adds weigh the same on both
 * sides. Neither checks its input; HitValuesValid is the caller's step before them.
 */
#include "battle/HitRules.h"

#include <cmath>

const char* EnumName(RoleSkillType t) {
    // The order must match the enum. A missing entry at the end would be a null pointer, not "?".
    static const char* const kNames[kRoleSkillTypeCount] = {
        "behit",          "behit_fly",      "Kalto_skill_1",  "Kalto_skill_2",  "Kalto_skill_3",  "Tevrin_skill_1",
        "Tevrin_skill_2", "Tevrin_skill_3", "Misola_skill_1", "Misola_skill_2", "Misola_skill_3", "Garrak_skill_1",
        "Garrak_skill_2", "Garrak_skill_3", "Ombrel_skill_1", "Ombrel_skill_2", "Ombrel_skill_3"};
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
    // Defence is applied before the adds and the shield: attack 100, defence 95 and minPro 0.1
    // leave 5, which is raised to 10; an add of 0.5 and a shield share of 0.2 then give 10 × 1.5 ×
    // 0.8 = 12.
    if (!(b > floorShare)) b = floorShare;
    b *= HitAddsFactor(adds) * (1.0 - static_cast<double>(shieldShare));
    // Written as a negated test so that NaN also ends as 0, as does a shield share of 1 or more.
    if (!(b > 0.0)) return 0;
    return static_cast<int>(std::floor(b * (1.0 + 1e-6)));
}

const HitReaction& HitReactionOf(RoleSkillType kind) {
    using M = HitMotion;
    static const HitReaction kTable[kRoleSkillTypeCount] = {
        {M::stun, ""},                        // behit (only an idle or walking victim is stunned)
        {M::none, ""},                        // behit_fly
        {M::knockUp, "Kalto_skill_behitFx"},  // Kalto_skill_1
        {M::stun, "Kalto_skill_behitFx"},     // Kalto_skill_2
        {M::knockUp, "Kalto_skill_behitFx"},  // Kalto_skill_3
        {M::none, "Tevrin_skill_behitFx"},    // Tevrin_skill_1
        {M::none, "Tevrin_skill_behitFx"},    // Tevrin_skill_2
        {M::stun, "Tevrin_skill_behitFx"},    // Tevrin_skill_3
        {M::none, "Misola_skill_behitFx"},    // Misola_skill_1
        {M::stun, "Misola_skill_behitFx"},    // Misola_skill_2
        {M::knockUp, "Misola_skill_behitFx"}, // Misola_skill_3
        {M::knockUp, "Garrak_skill_behitFx"}, // Garrak_skill_1
        {M::stun, "Garrak_skill_behitFx"},    // Garrak_skill_2
        {M::knockUp, "Garrak_skill_behitFx"}, // Garrak_skill_3
        {M::knockUp, "Ombrel_skill_behitFx"}, // Ombrel_skill_1
        {M::stun, "Ombrel_skill_behitFx"},    // Ombrel_skill_2
        {M::knockUp, "Ombrel_skill_behitFx"}, // Ombrel_skill_3
    };
    // Static like the table, so the returned reference stays valid after the call.
    static const HitReaction kNothing{};
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kRoleSkillTypeCount ? kTable[i] : kNothing;
}
