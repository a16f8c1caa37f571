#pragma once
// What the battle knows of a hero, apart from its fighter class and skills:
// its kind and name, how a victim reacts to each of its three skills and the
// hit effect shown on it, its sounds and the effect templates its skills place. Each hero's folder defines one
// (src/heroes/<Hero>/<Hero>Hero.cpp) and registers it from Register<Hero>();
// the hit rules and the fighter read it by kind. A test may register one of
// its own for a kind past the list.

#include "battle/HitRules.h"
#include "data/GameEnums.h"

#include <array>
#include <string>
#include <vector>

struct HeroSounds {
    std::string skill1, skill2, skill3;
    std::string skill3Second;  // skill three's second clip; empty when it has one
    std::string die;
    // Every clip named, empty ones left out.
    std::vector<std::string> All() const;
};

struct HeroDefinition {
    RoleKingType kind = RoleKingType::Kalto;
    std::string name;                      // as the list spells it: "Kalto"
    std::array<HitReaction, 3> skillHits;  // a hit by skill 1, 2, 3: the victim's motion and effect
    HeroSounds sounds;
    // The effect templates its skills place (the hit effects above aside);
    // the content check asks for each.
    std::vector<std::string> effects;
};

// Registers (or replaces) the definition of `def.kind`.
void RegisterHeroDefinition(HeroDefinition def);
// Forgets the definition of `kind` (a test's throw-away hero).
void UnregisterHeroDefinition(RoleKingType kind);
// The definition of `kind`; nullptr when none is registered.
const HeroDefinition* HeroDefinitionOf(RoleKingType kind);
// Every registered definition, in kind order.
std::vector<const HeroDefinition*> HeroDefinitions();
