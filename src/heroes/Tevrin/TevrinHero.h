#pragma once
// Tevrin's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Tevrin and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

// The effect templates Tevrin's skills place (content names, Prefabs_Fx);
// the definition lists them for the content check.
namespace tevrin_fx {
inline constexpr const char* kSkillOne = "Tevrin_skill_oneFx";
inline constexpr const char* kSkillOneX = "Tevrin_skill_oneFx_x";
inline constexpr const char* kSkillTwo = "Tevrin_skill_twoFx";
inline constexpr const char* kSkillThree = "Tevrin_skill_threeFx";
}  // namespace tevrin_fx

const HeroDefinition& TevrinHero();
void RegisterTevrin();
