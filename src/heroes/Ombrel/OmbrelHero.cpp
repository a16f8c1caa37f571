/*
 * Holds Ombrel's fixed data and registers him with the definition, fighter and skill registries.
 * Skills one and three knock a fighter up and skill two stuns; all three share one hit effect.
 */
#include "heroes/Ombrel/OmbrelHero.h"

#include "heroes/Ombrel/RoleBase_Ombrel.h"

const HeroDefinition& OmbrelHero() {
    // The template list must cover each effect the skills place: one, two and four for skills one
    // to three.
    static const HeroDefinition kDef{
        RoleKingType::Ombrel,
        "Ombrel",
        {{
            HitReaction{HitMotion::knockUp, "Ombrel_skill_behitFx"},  // skill 1
            HitReaction{HitMotion::stun, "Ombrel_skill_behitFx"},  // skill 2
            HitReaction{HitMotion::knockUp, "Ombrel_skill_behitFx"},  // skill 3
        }},
        HeroSounds{"ombrelskill1", "ombrelskill22", "ombrelskill30", "ombrelskill31", "ombreldie"},
        {
            ombrel_fx::kSkillOne,
            ombrel_fx::kSkillTwo0,
            ombrel_fx::kSkillTwo1,
            ombrel_fx::kSkillThree0,
            ombrel_fx::kSkillThree1,
            ombrel_fx::kSkillThree2,
            ombrel_fx::kSkillThree3,
        },
    };
    return kDef;
}

void RegisterOmbrel() {
    RegisterHeroDefinition(OmbrelHero());
    RoleBase::RegisterHero<RoleBase_Ombrel>(RoleKingType::Ombrel);
    RoleBase_Ombrel::RegisterSkills();
}
