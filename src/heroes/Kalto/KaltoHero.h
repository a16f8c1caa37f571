#pragma once
// Kalto's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Kalto and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

// The effect templates Kalto's skills place (content names, Prefabs_Fx);
// the definition lists them for the content check.
namespace kalto_fx {
inline constexpr const char* kSkillOne = "Kalto_skill_oneFx";
inline constexpr const char* kSkillTwo = "Kalto_skill_twoFx";
inline constexpr const char* kSkillThree = "Kalto_skill_threeFx";
inline constexpr const char* kSkillThree1 = "Kalto_skill_threeFx_1";
}  // namespace kalto_fx

const HeroDefinition& KaltoHero();
void RegisterKalto();
