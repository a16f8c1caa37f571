#pragma once
// A process-wide listener for every hit that did damage, for books kept
// outside the match (arena-sim's damage by skill). One listener at a time;
// none by default, and then noting a hit costs one branch.

#include <string>

struct HitNote {
    const std::string* attacker;  // the attacker's fighter id
    const std::string* victim;    // the victim's fighter id
    int skill;                    // the hit kind (RoleSkillType value)
    int damage;                   // the damage booked on the victim
};

using HitListener = void (*)(void* context, const HitNote& note);

// Replaces the listener; nullptr removes it.
void SetHitListener(HitListener listener, void* context);
// Called by the damage rule for each hit that did damage.
void NoteHit(const std::string& attacker, const std::string& victim, int skill, int damage);
