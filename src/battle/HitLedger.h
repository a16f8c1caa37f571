#pragma once
// A process-wide listener for every hit that did damage and one for every
// skill released, for books kept outside the match (arena-sim's uses, hits
// and damage by skill). One listener at a time;
// none by default, and then noting a hit costs one branch.

#include <string>

struct HitNote {
    const std::string* attacker;  // the attacker's fighter id
    const std::string* victim;    // the victim's fighter id
    int skill;                    // the hit kind (RoleSkillType value)
    int damage;                   // the damage booked on the victim
    float victimHpMax;            // the victim's full hit points at the time
};

using HitListener = void (*)(void* context, const HitNote& note);

// Replaces the listener; nullptr removes it.
void SetHitListener(HitListener listener, void* context);
// Called by the damage rule for each hit that did damage.
void NoteHit(const std::string& attacker, const std::string& victim, int skill, int damage, float victimHpMax);

// Every release of a charged skill (a use, whether or not it hits), for the
// same books: how often each skill is used beside how often it hits.
struct SkillUseNote {
    const std::string* fighter;  // the fighter's id
    int skill;                   // the skill's hit kind (RoleSkillType value)
};

using SkillUseListener = void (*)(void* context, const SkillUseNote& note);

void SetSkillUseListener(SkillUseListener listener, void* context);
// Called where a release picks the skill its charge reached.
void NoteSkillUse(const std::string& fighter, int skill);
