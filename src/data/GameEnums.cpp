/*
 * Turns enum values into the names that log lines show, by using the value as an index into a name
 * array, so each array must follow its enum's numbering.
 */
#include "data/GameEnums.h"

namespace {

template <std::size_t N>
std::string NameOf(int v, const char* const (&names)[N]) {
    // With the 8 props names, 7 gives "Gold", while 8 and -1 come back as "8" and "-1".
    if (v >= 0 && static_cast<std::size_t>(v) < N) return names[v];
    return std::to_string(v);
}

}  // namespace

std::string EnumName(RoleKingType v) {
// Stringizes the same list that builds the enum, so names and numbers stay in step.
#define ARENA_HERO_NAME(Hero) #Hero,
    static const char* const names[] = {ARENA_HEROES(ARENA_HERO_NAME)};
#undef ARENA_HERO_NAME
    return NameOf(static_cast<int>(v), names);
}

std::string EnumName(PropsType v) {
    static const char* const names[] = {"None", "Hp", "Defend", "SpAdd", "FlyKnife", "Exp", "Exp_Big", "Gold"};
    return NameOf(static_cast<int>(v), names);
}

std::string EnumName(TalentType v) {
    static const char* const names[] = {"none", "Atk_Add", "MoveSp_Add", "HpMax_Add", "Hp_Recovery", "SkillPar_Sp"};
    return NameOf(static_cast<int>(v), names);
}

std::string EnumName(RoguelikeType v) {
    static const char* const names[] = {"none",      "Atk_Add",     "MoveSp_Add", "HpMax_Add",
                                        "Hp_Recovery", "SkillPar_Sp", "Type_End"};
    return NameOf(static_cast<int>(v), names);
}
