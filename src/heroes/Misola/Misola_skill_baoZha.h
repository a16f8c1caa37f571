#pragma once
// A stationary burst of Misola's: armed with the caster's values (the
// fifteen-value form, no caster reference), it neither flies nor turns,
// strikes every fighter that touches it once and goes back to the pool when
// its life (time) runs out. No skill of hers arms it today.

#include "battle/RoleSkillFx.h"

class Misola_skill_baoZha : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Misola_skill_baoZha";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    // isDestroyed is ignored: a burst is never used up by a hit.
    void SetSkillFx(bool isMainRole, const std::string& roleID, RoleKingType roleKing, const glm::vec3& forward,
                    std::span<const float> attackAdds, RoleSkillType type, float spAdd, float spAddAcc,
                    float spAddAcc_time, float time, float radius, float atk, float angle, float obstacleAdd,
                    bool isDestroyed) override {
        (void)isDestroyed;
        RoleSkillFx::SetSkillFx(isMainRole, roleID, roleKing, forward, attackAdds, type, spAdd, spAddAcc,
                                spAddAcc_time, time, radius, atk, angle, obstacleAdd, false);
    }
    void MoveIngFun() override {}
};
