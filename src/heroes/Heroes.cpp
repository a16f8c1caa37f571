/*
 * Fills the registries the battle reads by key: fighter classes by hero type, skill classes by
 * skill type and marker components by type name.
 */
#include "heroes/Heroes.h"

#include "heroes/Garrak/GarrakMarkers.h"
#include "heroes/Garrak/RoleBase_Garrak.h"
#include "heroes/Kalto/RoleBase_Kalto.h"
#include "heroes/Misola/RoleBase_Misola.h"
#include "heroes/Ombrel/RoleBase_Ombrel.h"
#include "heroes/Tevrin/RoleBase_Tevrin.h"
#include "platform/core/Template.h"

void RegisterHeroes() {
    // A new hero needs a line here and a RegisterSkills call below; with only the first, his
    // fighter class is known but his skill classes are not.
    RoleBase::RegisterHero<RoleBase_Kalto>(RoleKingType::Kalto);
    RoleBase::RegisterHero<RoleBase_Tevrin>(RoleKingType::Tevrin);
    RoleBase::RegisterHero<RoleBase_Misola>(RoleKingType::Misola);
    RoleBase::RegisterHero<RoleBase_Garrak>(RoleKingType::Garrak);
    RoleBase::RegisterHero<RoleBase_Ombrel>(RoleKingType::Ombrel);
    RoleBase_Kalto::RegisterSkills();
    RoleBase_Tevrin::RegisterSkills();
    RoleBase_Ombrel::RegisterSkills();
    RoleBase_Garrak::RegisterSkills();
    RoleBase_Misola::RegisterSkills();
    rt::ComponentRegistry::Register<Garrak_Weapon>(Garrak_Weapon::kTypeName);
    rt::ComponentRegistry::Register<Garrak_WeaponFx>(Garrak_WeaponFx::kTypeName);
}
