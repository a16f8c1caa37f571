#include "battle/HitLedger.h"

namespace {
HitListener gListener = nullptr;
void* gContext = nullptr;
}  // namespace

void SetHitListener(HitListener listener, void* context) {
    gListener = listener;
    gContext = listener ? context : nullptr;
}

void NoteHit(const std::string& attacker, const std::string& victim, int skill, int damage) {
    if (!gListener) return;
    gListener(gContext, HitNote{&attacker, &victim, skill, damage});
}

namespace {
SkillUseListener gUseListener = nullptr;
void* gUseContext = nullptr;
}  // namespace

void SetSkillUseListener(SkillUseListener listener, void* context) {
    gUseListener = listener;
    gUseContext = listener ? context : nullptr;
}

void NoteSkillUse(const std::string& fighter, int skill) {
    if (!gUseListener) return;
    gUseListener(gUseContext, SkillUseNote{&fighter, skill});
}
