#pragma once
// The fighter class of hero Kalto. Its skills live next to it, one class per
// file pair: Kalto_skill_one.h/.cpp (dash), Kalto_skill_two.h/.cpp (thrown
// axe), Kalto_skill_three.h/.cpp (steerable spin), and their effect classes
// Kalto_skill_one_Fx, Kalto_skill_two_Fx, Kalto_skill_three_Fx.

#include "battle/RoleBase.h"

class RoleBase_Kalto : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Kalto";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Kalto; }

    void RoleType_atk_1Fun() override;
    void RoleType_atk_2Fun() override;
    void InitRoleAllSkill() override;
    void Skill_one_StartEvent() override;
    void Skill_two_StartEvent() override;
    void Skill_two_EndEvent() override;
    void Skill_three_StartEvent() override;
    void Skill_three_EndEvent() override;

    // Registers Kalto's skill classes with the skill registry (start-up).
    static void RegisterSkills();
};
