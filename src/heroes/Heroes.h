#pragma once
// The heroes' entry into the battle: RegisterHeroes() calls Register<Hero>()
// of every hero of the list (data/HeroList.h). Each registers its definition
// (battle/HeroDefinition.h), its fighter class with RoleBase's hero registry,
// its skill classes with the skill registry and any component kind its model
// carries (Garrak's markers). The game calls it once at start-up, next to the
// other component registrations; battle code then makes fighters by hero type
// and never names a hero class.
//
// Layout of this folder: one folder per hero, holding its definition
// (`<Hero>/<Hero>Hero.h/.cpp`), its fighter class
// (`<Hero>/RoleBase_<Hero>.h/.cpp`) and one file pair per skill class
// (`<Hero>/<Hero>_skill_one.h/.cpp`, `_two`, `_three`, and any effect class
// of its own), created by the hero's InitRoleAllSkill. Adding a hero:
// docs/architecture.md, "Adding a hero".

void RegisterHeroes();
