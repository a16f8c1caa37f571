/*
 * Builds Kalto's definition and hands it to the registry together with his fighter class and
 * skills.
 */
#include "heroes/Kalto/KaltoHero.h"

#include "heroes/Kalto/RoleBase_Kalto.h"

const HeroDefinition& KaltoHero() {
    // The local static is built on the first call and lives until the program ends, so callers may
    // keep the returned reference.
    static const HeroDefinition kDef{
        RoleKingType::Kalto,
        "Kalto",
        {{
            HitReaction{HitMotion::knockUp, "Kalto_skill_behitFx"},  // skill 1
            HitReaction{HitMotion::stun, "Kalto_skill_behitFx"},  // skill 2
            HitReaction{HitMotion::knockUp, "Kalto_skill_behitFx"},  // skill 3
        }},
        HeroSounds{"kaltoskill1", "kaltoskill2", "kaltoskill3", "", "kaltodie"},
        {
            kalto_fx::kSkillOne,
            kalto_fx::kSkillTwo,
            kalto_fx::kSkillThree,
            kalto_fx::kSkillThree1,
        },
    };
    return kDef;
}

void RegisterKalto() {
    RegisterHeroDefinition(KaltoHero());
    RoleBase::RegisterHero<RoleBase_Kalto>(RoleKingType::Kalto);
    RoleBase_Kalto::RegisterSkills();
}
