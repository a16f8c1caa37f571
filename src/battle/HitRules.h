#pragma once
// The hit rules every fighter and every skill share, as free functions of
// plain values (no scene, no fighter): which attacks are usable, the output
// booked for the attacker, the damage the victim takes (defence floor, attack
// adds, shield share), and the reaction and hit effect of each kind of hit.
// The fighter's combat file (RoleBase_Combat.cpp) applies them; skills and
// props only pass the values; tests call them directly.

#include "battle/RoleSkillType.h"

#include <span>
#include <string>

// An attack and its adds can be used when every value is a finite number
// and none is negative. A zero attack is usable (and does nothing).
bool HitValuesValid(float atk, std::span<const float> adds);

// Π(1 + l) over the attack adds; 1 for none.
double HitAddsFactor(std::span<const float> adds);

// What the attacker dealt: A × Π(1 + l).
float HitOutput(float atk, std::span<const float> adds);

// What the victim takes, in whole points:
//   B = A − defend when that is more than minPro × A, otherwise minPro × A
//   (at least that share of every attack gets through);
//   damage = floor(B × Π(1 + l) × (1 − shieldShare)).
// The product is formed in double and floored with a relative slack of 1e-6,
// so float noise in the inputs (0.35f is a hair under 0.35) does not cost a
// point: A 100, no defence, adds {0.35, 1} gives 270, not 269.
int HitDamage(float atk, float defend, float minPro, std::span<const float> adds, float shieldShare);

// One release of a skill takes at most this share of a fighter's full hit
// points, however many of its arrows, stars or turns strike: a hit that would
// go past it does only what is left of it (nothing once it is used up).
inline constexpr float kReleaseDamageShare = 0.5f;

// What a hit of a release may do after `taken` points of the same release
// have already landed on the victim: min(damage, floor(share × hpMax) −
// taken), never below 0. A victim with no full hit points caps nothing.
int CapReleaseDamage(int damage, int taken, float hpMax, float share = kReleaseDamageShare);

// A fighter that has just come out of a stun (its timer or clip) or landed
// from a knock-up is not stunned or knocked up again for this many seconds;
// hits in that time still do damage and show their effect. So no one can be
// kept reeling by a stream of hits: between two reactions it always gets this
// long to walk or strike.
inline constexpr float kReactionGuard = 0.6f;

enum class HitMotion {
    none,     // damage and effect only
    stun,     // beHit: a short slide away from the blow (Set_behitFun)
    knockUp,  // behit_fly, then the landing behit_idle (Set_BeHit_Fly)
};

struct HitReaction {
    HitMotion motion = HitMotion::none;
    std::string fx;  // hit effect template shown on the victim; empty for none
};

// The reaction of a kind of hit. behit stuns without an effect; behit_fly and
// any value below the heroes' kinds react with nothing; each hero-skill kind
// shows its hero's hit effect and moves the victim as the hero's definition
// says (battle/HeroDefinition.h); a kind of a hero with no definition
// registered reacts with nothing.
const HitReaction& HitReactionOf(RoleSkillType kind);
