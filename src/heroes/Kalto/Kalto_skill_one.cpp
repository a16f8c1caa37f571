/*
 * Supplies what the shared dash leaves to Kalto: his effect class, his sound and a camera delay.
 */
#include "heroes/Kalto/Kalto_skill_one.h"

#include "battle/CameraManager.h"
#include "battle/RoleBase.h"
#include "frame/SoundType.h"
#include "heroes/Kalto/KaltoHero.h"
#include "heroes/Kalto/Kalto_skill_one_Fx.h"

RoleSkillFx* Kalto_skill_one::AttachFx(rt::SceneObject& fx) { return RoleSkillFx::Attach<Kalto_skill_one_Fx>(fx); }

const std::string& Kalto_skill_one::DashSound() const { return KaltoHero().sounds.skill1; }

void Kalto_skill_one::DashStarted(RoleBase& role) {
    // The camera follows the player, so an opponent's dash must leave it alone.
    if (!role.MIsMainRole()) return;
    if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
}
