/*
 * Expands the hero list twice, first to declare and then to call each hero's registration
 * function, so the list alone decides who is registered.
 */
#include "heroes/Heroes.h"

#include "data/HeroList.h"

// Each hero's folder defines Register<Hero>() (heroes/<Hero>/<Hero>Hero.h).
#define ARENA_HERO_REGISTER_DECL(Hero) void Register##Hero();
ARENA_HEROES(ARENA_HERO_REGISTER_DECL)
#undef ARENA_HERO_REGISTER_DECL

void RegisterHeroes() {
#define ARENA_HERO_REGISTER(Hero) Register##Hero();
    ARENA_HEROES(ARENA_HERO_REGISTER)
#undef ARENA_HERO_REGISTER
}
