/*
 * Holds Misola's fixed data and registers her. Hit reactions stand in skill order, so the place in
 * the list decides what a hit does. Registration covers definition, fighter and skills.
 */
#include "heroes/Misola/MisolaHero.h"

#include "heroes/Misola/RoleBase_Misola.h"

const HeroDefinition& MisolaHero() {
    // Built on the first call and shared by later ones, so the reference stays valid.
    static const HeroDefinition kDef{
        RoleKingType::Misola,
        "Misola",
        {{
            HitReaction{HitMotion::none, "Misola_skill_behitFx"},  // skill 1
            HitReaction{HitMotion::stun, "Misola_skill_behitFx"},  // skill 2
            HitReaction{HitMotion::knockUp, "Misola_skill_behitFx"},  // skill 3
        }},
        HeroSounds{"misolaskill1", "misolaskill32", "misolaskill31", "misolaskill32", "misoladie"},
        {
            misola_fx::kSkillOne,
            misola_fx::kSkillTwo,
            misola_fx::kSkillThree0,
            misola_fx::kSkillThree1,
        },
    };
    return kDef;
}

void RegisterMisola() {
    RegisterHeroDefinition(MisolaHero());
    RoleBase::RegisterHero<RoleBase_Misola>(RoleKingType::Misola);
    RoleBase_Misola::RegisterSkills();
}
