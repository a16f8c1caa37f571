#pragma once
// Ombrel's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Ombrel and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

// The effect templates Ombrel's skills place (content names, Prefabs_Fx);
// the definition lists them for the content check.
namespace ombrel_fx {
inline constexpr const char* kSkillOne = "Ombrel_skill_oneFx";
inline constexpr const char* kSkillTwo0 = "Ombrel_skill_twoFx_0";
inline constexpr const char* kSkillTwo1 = "Ombrel_skill_twoFx_1";
inline constexpr const char* kSkillThree0 = "Ombrel_skill_threeFx_0";
inline constexpr const char* kSkillThree1 = "Ombrel_skill_threeFx_1";
inline constexpr const char* kSkillThree2 = "Ombrel_skill_threeFx_2";
inline constexpr const char* kSkillThree3 = "Ombrel_skill_threeFx_3";
}  // namespace ombrel_fx

const HeroDefinition& OmbrelHero();
void RegisterOmbrel();
