#include "battle/RoleBase.h"

// Combat: taking a hit and the hit reactions (knocked flying, staggered,
// dying). Rules that are the same for every fighter and every skill (damage
// from attack and defence, who may hit whom) are free functions in
// battle/HitRules.h; this file applies them to the fighter.

void RoleBase::Set_BeHit_Fly(const glm::vec3& dir) { (void)dir; }

void RoleBase::Role_BeAtkFun(const std::string& atkId, RoleKingType atkKing, int skillType, float atk,
                             const glm::vec3& dir) {
    // A zero attack (a bump) does nothing; damage and reactions come with combat.
    (void)atkId;
    (void)atkKing;
    (void)skillType;
    (void)atk;
    (void)dir;
}
