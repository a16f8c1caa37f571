/*
 * Supplies the shared dash with Misola's own parts: the class of the veil effect and the skill-one
 * sound.
 */
#include "heroes/Misola/Misola_skill_one.h"

#include "frame/SoundType.h"
#include "heroes/Misola/MisolaHero.h"
#include "heroes/Misola/Misola_skill_one_Fx.h"

RoleSkillFx* Misola_skill_one::AttachFx(rt::SceneObject& fx) { return RoleSkillFx::Attach<Misola_skill_one_Fx>(fx); }

const std::string& Misola_skill_one::DashSound() const { return MisolaHero().sounds.skill1; }
