/*
 * Holds the hero's constant data in one shared record and registers it together with the fighter
 * class and the skill classes.
 */
#include "heroes/Tevrin/TevrinHero.h"

#include "heroes/Tevrin/RoleBase_Tevrin.h"

const HeroDefinition& TevrinHero() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The values are matched by position, so their order must follow HeroDefinition.
    static const HeroDefinition kDef{
        RoleKingType::Tevrin,
        "Tevrin",
        {{
            HitReaction{HitMotion::none, "Tevrin_skill_behitFx"},  // skill 1
            HitReaction{HitMotion::none, "Tevrin_skill_behitFx"},  // skill 2
            HitReaction{HitMotion::stun, "Tevrin_skill_behitFx"},  // skill 3
        }},
        HeroSounds{"tevrinsklii1", "tevrinskill2", "tevrinskill3", "", "tevrindie"},
        {
            tevrin_fx::kSkillOne,
            tevrin_fx::kSkillOneX,
            tevrin_fx::kSkillTwo,
            tevrin_fx::kSkillThree,
        },
    };
    return kDef;
}

void RegisterTevrin() {
    RegisterHeroDefinition(TevrinHero());
    RoleBase::RegisterHero<RoleBase_Tevrin>(RoleKingType::Tevrin);
    RoleBase_Tevrin::RegisterSkills();
}
