#pragma once
// Tevrin's definition (its kind, name, the hit reactions and effects of its three
// skills, its sounds) and its registration: the definition, the fighter class
// RoleBase_Tevrin and its skill classes. Called by RegisterHeroes through the
// hero list (data/HeroList.h).

#include "battle/HeroDefinition.h"

const HeroDefinition& TevrinHero();
void RegisterTevrin();
