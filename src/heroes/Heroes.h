#pragma once
// The heroes' entry into the battle: RegisterHeroes() hands the fighter
// class of every hero to RoleBase's hero registry and registers the
// component kinds the hero models carry (Garrak's markers). The game calls it
// once at start-up, next to the other component registrations; battle code
// then makes fighters by hero type and never names a hero class. Each hero's
// skill classes go to the skill registry the same way
// (RoleBase_<Hero>::RegisterSkills, RoleSkillBase::Register).
//
// Layout of this folder: one folder per hero, holding its fighter class
// (`<Hero>/RoleBase_<Hero>.h/.cpp`) and one file pair per skill class
// (`<Hero>/<Hero>_skill_one.h/.cpp`, `_two`, `_three`, and any effect class
// of its own), created by the hero's InitRoleAllSkill.

void RegisterHeroes();
