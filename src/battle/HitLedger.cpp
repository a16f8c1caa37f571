/*
 * Passes each hit and each skill release to at most one listener of its kind, kept in two
 * file-level slots that the setters fill and the Note functions read.
 */
#include "battle/HitLedger.h"

namespace {

// One listener and its context for one kind of note.
template <typename Note>
struct Slot {
    void (*listener)(void*, const Note&) = nullptr;
    void* context = nullptr;
    void Set(void (*fn)(void*, const Note&), void* ctx) {
        listener = fn;
        context = fn ? ctx : nullptr;
    }
    // Calls without a null check, so callers test listener first.
    void Send(const Note& note) const { listener(context, note); }
};

Slot<HitNote> gHits;
Slot<SkillUseNote> gUses;

}  // namespace

void SetHitListener(HitListener listener, void* context) { gHits.Set(listener, context); }

void NoteHit(const std::string& attacker, const std::string& victim, int skill, int damage, float victimHpMax) {
    // The note only points at the caller's strings, so a listener copies any id it keeps.
    if (gHits.listener) gHits.Send(HitNote{&attacker, &victim, skill, damage, victimHpMax});
}

void SetSkillUseListener(SkillUseListener listener, void* context) { gUses.Set(listener, context); }

void NoteSkillUse(const std::string& fighter, int skill) {
    if (gUses.listener) gUses.Send(SkillUseNote{&fighter, skill});
}
