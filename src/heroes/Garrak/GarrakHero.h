#pragma once
// Garrak's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Garrak and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

// The effect templates Garrak's skills place (content names, Prefabs_Fx);
// the definition lists them for the content check.
namespace garrak_fx {
inline constexpr const char* kSkillOne = "Garrak_skill_oneFx";
inline constexpr const char* kSkillTwo = "Garrak_skill_twoFx";
inline constexpr const char* kSkillThree0 = "Garrak_skill_threeFx_0";
inline constexpr const char* kSkillThree1 = "Garrak_skill_threeFx_1";
inline constexpr const char* kSkillThree2 = "Garrak_skill_threeFx_2";
inline constexpr const char* kSkillThree3 = "Garrak_skill_threeFx_3";
}  // namespace garrak_fx

const HeroDefinition& GarrakHero();
void RegisterGarrak();
