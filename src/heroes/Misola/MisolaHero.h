#pragma once
// Misola's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Misola and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

// The effect templates Misola's skills place (content names, Prefabs_Fx);
// the definition lists them for the content check.
namespace misola_fx {
inline constexpr const char* kSkillOne = "Misola_skill_oneFx";
inline constexpr const char* kSkillTwo = "Misola_skill_twoFx";
inline constexpr const char* kSkillThree0 = "Misola_skill_threeFx_0";
inline constexpr const char* kSkillThree1 = "Misola_skill_threeFx_1";
}  // namespace misola_fx

const HeroDefinition& MisolaHero();
void RegisterMisola();
