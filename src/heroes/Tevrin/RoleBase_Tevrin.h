#pragma once
// The fighter class of hero Tevrin, the archer. Its skills live next to it,
// one class per file pair: Tevrin_skill_one.h/.cpp (one arrow),
// Tevrin_skill_two.h/.cpp (a fan), Tevrin_skill_three.h/.cpp (a volley of
// heavy arrows), and their arrow effect classes. Skills two and three show a
// charge effect from entering the attack state until the arrows leave.

#include "battle/RoleBase.h"

class RoleBase_Tevrin : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Tevrin";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Tevrin; }

    void RoleType_atk_2Fun() override;
    void RoleType_atk_3Fun() override;
    void InitRoleAllSkill() override;
    void Skill_one_StartEvent() override;
    void Skill_one_EndEvent() override;
    void Skill_two_StartEvent() override;
    void Skill_two_EndEvent() override;
    void Skill_three_StartEvent() override;
    void Skill_three_EndEvent() override;
    void CanOnDestroyFun() override;

    // The charge effect at the skill-two anchor (not parented); a second
    // one replaces the first (which goes back to the pool).
    void Create_ChargeFx();
    void Remove_ChargeFx();

    // Registers Tevrin's skill classes with the skill registry (start-up).
    static void RegisterSkills();

    rt::Ref<rt::SceneObject> m_ChargeFx;
};
