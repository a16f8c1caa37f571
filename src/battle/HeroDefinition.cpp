/*
 * Keeps one table of hero definitions, keyed by kind, behind register, remove and lookup
 * functions. The table is built on first use, so registration also works during static
 * initialisation.
 */
#include "battle/HeroDefinition.h"

#include <map>

namespace {

std::map<RoleKingType, HeroDefinition>& Definitions() {
    static std::map<RoleKingType, HeroDefinition> defs;
    return defs;
}

}  // namespace

std::vector<std::string> HeroSounds::All() const {
    std::vector<std::string> out;
    for (const std::string* s : {&skill1, &skill2, &skill3, &skill3Second, &die}) {
        if (!s->empty()) out.push_back(*s);
    }
    return out;
}

void RegisterHeroDefinition(HeroDefinition def) {
    const RoleKingType kind = def.kind;
    // Registering a kind again replaces its definition in place.
    Definitions()[kind] = std::move(def);
}

void UnregisterHeroDefinition(RoleKingType kind) { Definitions().erase(kind); }

const HeroDefinition* HeroDefinitionOf(RoleKingType kind) {
    // The returned pointer stays valid while other kinds come and go, until this kind is
    // unregistered.
    auto it = Definitions().find(kind);
    return it == Definitions().end() ? nullptr : &it->second;
}

std::vector<const HeroDefinition*> HeroDefinitions() {
    std::vector<const HeroDefinition*> out;
    for (const auto& [kind, def] : Definitions()) out.push_back(&def);
    return out;
}
