/*
 * Holds the hero's data in a single definition, which skill one also reads for its sound, and
 * registers it together with the fighter class, the skills and the model markers.
 */
#include "heroes/Garrak/GarrakHero.h"

#include "heroes/Garrak/GarrakMarkers.h"
#include "heroes/Garrak/RoleBase_Garrak.h"
#include "platform/core/Template.h"

const HeroDefinition& GarrakHero() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const HeroDefinition kDef{
        RoleKingType::Garrak,
        "Garrak",
        {{
            HitReaction{HitMotion::knockUp, "Garrak_skill_behitFx"},  // skill 1
            HitReaction{HitMotion::stun, "Garrak_skill_behitFx"},  // skill 2
            HitReaction{HitMotion::knockUp, "Garrak_skill_behitFx"},  // skill 3
        }},
        HeroSounds{"garrakskill1", "garrakskill2", "garrakskill3", "", "garrakdie"},
        {
            garrak_fx::kSkillOne,
            garrak_fx::kSkillTwo,
            garrak_fx::kSkillThree0,
            garrak_fx::kSkillThree1,
            garrak_fx::kSkillThree2,
            garrak_fx::kSkillThree3,
        },
    };
    return kDef;
}

void RegisterGarrak() {
    RegisterHeroDefinition(GarrakHero());
    RoleBase::RegisterHero<RoleBase_Garrak>(RoleKingType::Garrak);
    RoleBase_Garrak::RegisterSkills();
    // Skill three looks for this marker in the model; without it the strike makes no sweep.
    rt::ComponentRegistry::Register<Garrak_Weapon>(Garrak_Weapon::kTypeName);
    rt::ComponentRegistry::Register<Garrak_WeaponFx>(Garrak_WeaponFx::kTypeName);
}
