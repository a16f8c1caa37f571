#pragma once
// The heroes, in kind order: the configuration's role type numbers, the
// skins' order and the order of the hit kinds follow it. One line per hero;
// its folder src/heroes/<Hero>/ holds everything else about it (the recipe
// for a new one is in docs/architecture.md, "Adding a hero"). The hero and
// hit-kind enums, their counts and their name tables are made from this list
// (data/GameEnums.h, battle/RoleSkillType.h), and RegisterHeroes calls each
// hero's Register<Hero>().
#define ARENA_HEROES(HERO) \
    HERO(Kalto)            \
    HERO(Tevrin)           \
    HERO(Misola)           \
    HERO(Garrak)           \
    HERO(Ombrel)
